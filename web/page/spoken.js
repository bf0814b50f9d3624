// The live region that says in words what the status panel shows. At a wait for a key
// whose text changed the editor hands over a copy of its text layer, and the words are
// made from it (spoken_status.cpp) only when they are put into the region: once the
// text has stood for 80-100 ms. A change of the region's text costs the browser a style
// recalc, a layout and a frame (more than a key's own work), so keys held down or typed
// fast are said once, as they end, and cost no words while they come.
import { cCalls } from './c_calls.js?v=@BUILD@';

export const spoken = (() => {
  // One text node whose words are replaced: a new node would cost a style recalc too.
  const text = document.createTextNode('');
  document.getElementById('spoken').replaceChildren(text);
  const SETTLED = 100;  // ms after a change that the words are put
  // The timer starts again at a change only when it was started this long before: the
  // words come 80-100 ms after the last change, and keys typed fast cost no timer calls.
  const STEP = 20;
  let startedAt = 0;
  let words = null;  // words given as they are
  let from = 0;      // or the editor's copy of its text layer, to make them from
  let timer = 0;
  function settle() {
    timer = 0;
    if (from) words = cCalls.text('patedit_spoken', [from]);
    if (words !== null && text.data !== words) text.data = words;
    words = null;
    from = 0;
  }
  // The timer starts again at a change, never after one: none is asked for once the
  // keys end.
  function later() {
    const now = performance.now();
    if (timer && now - startedAt < STEP) return;
    clearTimeout(timer);
    timer = setTimeout(settle, SETTLED);
    startedAt = now;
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
