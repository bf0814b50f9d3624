// The file the editor names and whether the pattern has changes not saved to it: the
// page's title, which the editor makes as the window's ("patedit — *tiles.pat (wrap)"),
// the browser's own question before the tab is
// closed or reloaded with such changes, and the pattern as the editor left it at its
// end, for "Start again with the pattern". The editor's file replaced or removed by
// another tab (or a copy-in) leaves its pattern stored nowhere: unsaved too, in words
// beside the list, until the editor saves or loads that name. And the unsaved pattern
// kept when a tab closes with changes not saved, for the next visit's Ctrl+R or its
// button.
import { cCalls } from './c_calls.js?v=@BUILD@';

export const pageFile = (() => {
  // What the editor said last: its title, the title with the unsaved mark, its file.
  let told = { title: document.title, marked: document.title, name: '', unsaved: false };
  let replaced = '';  // the editor's file, when something else replaced or removed it
  let unsaved = false;
  let kept = null;  // [pattern, saved, name] of the editor that ended last
  const note = document.getElementById('file-note');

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
  // The tab closes (or the page is left): an editor still running keeps its unsaved
  // pattern as its end would, also one saved to a file another tab replaced since. An
  // editor's own end (Esc) leaves its pattern to "Start again with the pattern", and
  // it is kept only should the tab then close.
  let onClose = null;  // the kept pattern's bytes to write when the tab closes
  window.addEventListener('pagehide', () => {
    if (unsaved && cCalls.ready()) cCalls.call('patedit_keep_unsaved', [replaced !== '' ? 1 : 0]);
    if (onClose === null) return;
    try {
      store().setItem(KEPT, onClose);
    } catch (e) { /* full, or turned off: the browser's question before leaving warned */ }
  });
  // The button is Ctrl+R, sent through the key table as the keys on the page are.
  bringBack.addEventListener('mousedown', (e) => e.preventDefault());
  bringBack.addEventListener('click', () => api.onBringBack());

  function show() {
    if (replaced !== told.name) {
      replaced = '';
      note.textContent = '';
    }
    unsaved = told.unsaved || replaced !== '';
    document.title = replaced !== '' ? told.marked : told.title;
  }

  const api = {
    // What the button does (main.js sets it: Ctrl+R through the keys on the page).
    onBringBack() {},

    // `kept`: whether an earlier tab's kept pattern waits for Ctrl+R.
    status(title, marked, name, isUnsaved, kept) {
      bringBack.hidden = !kept;
      // The editor tells of a pattern saved as it was, with the title as it was, only
      // after a save or a load: the file is the pattern's again.
      if (name === replaced && !isUnsaved && !told.unsaved && title === told.title) replaced = '';
      told = { title, marked, name, unsaved: isUnsaved };
      show();
    },
    // Whether `name` is the editor's file.
    isOwn(name) { return name !== '' && name === told.name; },
    // The editor's file `name` now holds other bytes (or none, `removed`).
    replaced(name, removed) {
      if (!this.isOwn(name)) return;
      replaced = name;
      show();
      note.textContent = removed
        ? name + ' is no longer stored (removed in another tab, or the site\u2019s data cleared): the pattern here is saved nowhere; s saves it.'
        : name + ' was replaced (in another tab, or by a copy-in): the pattern here is saved nowhere; s saves it.';
    },
    // This tab stored the editor's pattern as `name`.
    saved(name) {
      if (name !== replaced) return;
      replaced = '';
      note.textContent = '';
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
      unsaved = isUnsaved || (replaced !== '' && replaced === name);
    },
    kept() { return kept; },
    unsaved() { return unsaved; },
    // What the next editor starts with: the pattern kept, or (null) an empty one.
    start(withKept) {
      onClose = null;
      if (withKept && kept) return kept;
      const untitled = cCalls.text('patedit_untitled', []);  // the window's rule's
      this.status(untitled, untitled, '', false, false);
      return [null, null, null];
    },
  };
  return api;
})();
