// The live region that says in words what the status panel shows; the words are made
// from the text layer at each wait for a key (spoken_status.cpp), and come only when
// they changed.
'use strict';

Module.spoken = (() => {
  const region = document.getElementById('spoken');
  return { say(words) { region.textContent = words; } };
})();
