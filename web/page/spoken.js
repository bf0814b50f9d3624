// The live region that says in words what the status panel shows. At a wait for a key
// whose text changed the editor hands over a copy of its text layer, and the words are
// made from it (spoken_status.cpp) only when they are put into the region: at most every
// 100 ms. A change of the region's text costs the browser a layout (a few tenths of a
// millisecond, as much as the rest of a key), and keys held down or typed fast are said
// once, as they end; the words cost a key nothing.
import { cCalls } from './c_calls.js?v=@BUILD@';

export const spoken = (() => {
  // One text node whose words are replaced: a new node would cost a style recalc too.
  const text = document.createTextNode('');
  document.getElementById('spoken').replaceChildren(text);
  let words = null;  // words given as they are
  let from = 0;      // or the editor's copy of its text layer, to make them from
  let timer = 0;
  function flush() {
    timer = 0;
    if (from) words = cCalls.text('patedit_spoken', [from]);
    if (words !== null && text.data !== words) text.data = words;
    words = null;
    from = 0;
  }
  function later() {
    if (!timer) timer = setTimeout(flush, 100);
  }
  return {
    // The editor's text changed: its copy at `at` is what the words are made from, and
    // 0 forgets the copy (the editor that made it has ended).
    changed(at) {
      from = at;
      if (at) {
        words = null;
        later();
      }
    },
    say(w) {
      words = w;
      from = 0;
      later();
    },
  };
})();
