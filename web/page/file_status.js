// The file the editor names and whether the pattern has changes not saved to it: the
// page's title ("patedit — *tiles.pat"), the browser's own question before the tab is
// closed or reloaded with such changes, and the pattern as the editor left it at its
// end, for "Start again with the pattern". Emscripten puts this after page.js.
'use strict';

Module.pageFile = (() => {
  let unsaved = false;
  let kept = null;  // [pattern, saved, name] of the editor that ended last

  window.addEventListener('beforeunload', (e) => {
    if (!unsaved) return;
    e.preventDefault();
    e.returnValue = '';
  });

  return {
    status(name, isUnsaved) {
      unsaved = isUnsaved;
      document.title = name || isUnsaved ? 'patedit \u2014 ' + (isUnsaved ? '*' : '') + name : 'patedit';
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
      this.status('', false);
      return [null, null, null];
    },
  };
})();
