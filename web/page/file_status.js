// The file the editor names and whether the pattern has changes not saved to it: the
// page's title, which the editor makes as the window's ("patedit — *tiles.pat (wrap)"),
// the browser's own question before the tab is
// closed or reloaded with such changes, and the pattern as the editor left it at its
// end, for "Start again with the pattern"; and the unsaved pattern kept when a tab
// closes with changes not saved, for the next visit's Ctrl+R or its button.
// Emscripten puts this after page.js.
'use strict';

Module.pageFile = (() => {
  let unsaved = false;
  let kept = null;  // [pattern, saved, name] of the editor that ended last
  const untitled = document.title;  // index.html's, before any file or change

  // The kept pattern's bytes (editor/kept_pattern.h) in the origin's localStorage: a
  // closing tab may only write what is written at once, as IndexedDB is not.
  const KEPT = 'patedit.unsaved';
  const store = () => {
    try { return window.localStorage; } catch (e) { return null; }  // storage turned off
  };
  const bringBack = document.getElementById('bring-back');

  window.addEventListener('beforeunload', (e) => {
    if (!unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });
  // The tab closes (or the page is left) with the editor still running: it keeps its
  // unsaved pattern as its end would.
  // An editor's own end (Esc) leaves its pattern to "Start again with the pattern", and
  // keeps it only should the tab then close.
  let onClose = null;  // the kept pattern's bytes to write when the tab closes
  window.addEventListener('pagehide', () => {
    if (unsaved && Module._patedit_keep_unsaved) Module._patedit_keep_unsaved();
    if (onClose === null) return;
    try {
      store().setItem(KEPT, onClose);
    } catch (e) { /* full, or turned off: the browser's question before leaving warned */ }
  });
  // The button is Ctrl+R, sent through the key table as the keys on the page are.
  bringBack.addEventListener('mousedown', (e) => e.preventDefault());
  bringBack.addEventListener('click', () => {
    Module.keypad.press(document.getElementById('screen'), 'Control+KeyR');
  });

  return {
    // `title` the editor's, `kept` whether a kept pattern waits for Ctrl+R.
    status(title, isUnsaved, kept) {
      unsaved = isUnsaved;
      document.title = title;
      bringBack.hidden = !kept;
    },
    keptRead() {
      const s = store();
      return s ? s.getItem(KEPT) : null;
    },
    keepOnClose(bytes) { onClose = bytes; },
    keptRemove() {
      const s = store();
      if (s) s.removeItem(KEPT);
    },
    ended(pattern, saved, name, isUnsaved) {
      kept = [pattern, saved, name];
      unsaved = isUnsaved;
    },
    kept() { return kept; },
    unsaved() { return unsaved; },
    // What the next editor starts with: the pattern kept, or (null) an empty one.
    start(withKept) {
      onClose = null;
      if (withKept && kept) return kept;
      this.status(untitled, false, false);
      return [null, null, null];
    },
  };
})();
