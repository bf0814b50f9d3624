// The mouse and touch on the editor's screen, as pixels of its 640 x 400 screen at
// whatever scale and device pixel ratio the canvas has: a press of the primary button
// (a tap is one), the moves while it is held, its release, and a press of the
// secondary or the middle button. Each goes with the event's own Shift and Ctrl and
// the tool chosen (Module.page.pointerTool), from which the editor's pointer tool
// rule makes the tool. The wheel is the browser's. Emscripten puts this after page.js.
'use strict';

(() => {
  const PRESS = 1;
  const DRAG = 2;
  const RELEASE = 3;
  const PRIMARY = 0;
  const SECONDARY = 1;
  const MIDDLE = 2;
  const canvas = document.getElementById('screen');
  let held = null;  // the pointer holding the primary button down

  function give(kind, button, e) {
    if (!Module.page.running()) return;
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * 640 / r.width);
    const y = Math.floor((e.clientY - r.top) * 400 / r.height);
    ++Module.page.pointersTaken;
    Module.page.give(Module.page.callC('patedit_pointer', [kind, button, x, y,
      e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0, Module.page.pointerTool]));
  }

  canvas.addEventListener('pointerdown', (e) => {
    if (e.button === 0 && e.isPrimary) {
      e.preventDefault();
      held = e.pointerId;
      canvas.setPointerCapture(e.pointerId);  // the drag goes on beside the canvas
      give(PRESS, PRIMARY, e);
    } else if (e.button === 2) {
      e.preventDefault();
      give(PRESS, SECONDARY, e);
    } else if (e.button === 1) {
      e.preventDefault();  // no scrolling by the middle button over the screen
      give(PRESS, MIDDLE, e);
    }
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerId === held) give(DRAG, PRIMARY, e);
  });
  const release = (e) => {
    if (e.pointerId !== held) return;
    held = null;
    give(RELEASE, PRIMARY, e);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  // The secondary button picks a cell up: no menu over the screen.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
})();
