// The live region that says in words what the status panel shows; the words are made
// from the text layer at each wait for a key (spoken_status.cpp), and come only when
// they changed. They are put into the region at most every 100 ms: a change of its
// text costs the browser a layout (a few tenths of a millisecond, as much as the rest
// of a key), and keys held down or typed fast are said once, as they end.
export const spoken = (() => {
  // One text node whose words are replaced: a new node would cost a style recalc too.
  const text = document.createTextNode('');
  document.getElementById('spoken').replaceChildren(text);
  let words = null;
  let timer = 0;
  function flush() {
    timer = 0;
    if (words !== null && text.data !== words) text.data = words;
    words = null;
  }
  return {
    say(w) {
      words = w;
      if (!timer) timer = setTimeout(flush, 100);
    },
  };
})();
