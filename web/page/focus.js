// The keyboard focus, shown and given back. Every control has its outline from CSS
// (:focus-visible); the canvas's lies over the screen's edge, so it shows only once
// Tab has brought the focus there, until the next key or press. A press anywhere on
// the stage, the canvas's black margin included, gives the editor the keys (it has
// them from the start: index.html).
(() => {
  const root = document.documentElement;
  const canvas = document.getElementById('screen');
  // The class is set only when it changes: a key costs no class list's work.
  let tabbed = false;
  const tab = (on) => {
    if (on !== tabbed) root.classList.toggle('tabbed', on);
    tabbed = on;
  };
  window.addEventListener('keydown', (e) => { tab(e.key === 'Tab'); }, true);
  window.addEventListener('pointerdown', () => { tab(false); }, true);
  document.getElementById('stage').addEventListener('pointerdown', () => {
    canvas.focus({ preventScroll: true });
  });
})();
