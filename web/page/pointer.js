// The mouse and touch on the editor's screen and on the tiles panel, as pixels of the
// 640 x 400 screen or of the tiles (128 a tile) at whatever scale and device pixel
// ratio each canvas has: a press of the primary button (a tap is one), the moves while
// it is held, its release, and a press of the secondary or the middle button. Each
// goes with the event's own Shift and Ctrl and the tool chosen (page.pointerTool),
// from which the editor's pointer tool rule makes the tool. The wheel is the browser's.
import { cCalls } from './c_calls.js?v=@BUILD@';
import { page } from './page.js?v=@BUILD@';

(() => {
  const PRESS = 1;
  const DRAG = 2;
  const RELEASE = 3;
  const PRIMARY = 0;
  const SECONDARY = 1;
  const MIDDLE = 2;
  const SCREEN = 0;
  const TILES = 1;

  // The pointer on `canvas`, whose picture is `width` x `height` pixels of `view`.
  function follow(canvas, width, height, view) {
    let held = null;  // the pointer holding the primary button down

    function give(kind, button, e) {
      if (!page.running()) return;
      const r = canvas.getBoundingClientRect();
      const x = Math.floor((e.clientX - r.left) * width / r.width);
      const y = Math.floor((e.clientY - r.top) * height / r.height);
      ++page.pointersTaken;
      page.give(cCalls.call('patedit_pointer', [kind, button, x, y,
        e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0, page.pointerTool, view]));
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
        e.preventDefault();  // no scrolling by the middle button over the picture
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
    // The secondary button picks a cell up: no menu over the picture.
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  const screen = document.getElementById('screen');
  const tiles = document.getElementById('tiles');
  follow(screen, 640, 400, SCREEN);
  follow(tiles, tiles.width, tiles.height, TILES);
})();
