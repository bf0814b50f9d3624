// The file the editor names and whether the pattern has changes not saved to it: the
// page's title, which the editor makes as the window's ("patedit — *tiles.pat (wrap)"),
// the browser's own question before the tab is
// closed or reloaded with such changes, and the pattern as the editor left it at its
// end, for "Start again with the pattern". Emscripten puts this after page.js.
'use strict';

Module.pageFile = (() => {
  let unsaved = false;
  let kept = null;  // [pattern, saved, name] of the editor that ended last
  const untitled = document.title;  // index.html's, before any file or change

  window.addEventListener('beforeunload', (e) => {
    if (!unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });

  return {
    status(title, isUnsaved) {
      unsaved = isUnsaved;
      document.title = title;
    },
    ended(pattern, saved, name, isUnsaved) {
      kept = [pattern, saved, name];
      unsaved = isUnsaved;
    },
    kept() { return kept; },
    unsaved() { return unsaved; },
    // What the next editor starts with: the pattern kept, or (null) an empty one.
    start(withKept) {
      if (withKept && kept) return kept;
      this.status(untitled, false);
      return [null, null, null];
    },
  };
})();
