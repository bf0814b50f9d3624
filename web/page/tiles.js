// The pattern seen repeating: 3 x 3 of its tile in the side panel, every
// pixel of the tile one pixel of the device, drawn only where the editor says the tile
// changed. Shown from the start; F2 in the editor hides and shows it. Emscripten puts
// this after page.js.
'use strict';

Module.pageTiles = (() => {
  const TILE = 128;
  const REPEAT = 3;
  const panel = document.getElementById('tiles-panel');
  const canvas = document.getElementById('tiles');
  let ctx = null;
  let image = null;  // the tile's RGBA, a view of the editor's memory

  return {
    tilesDrawn: 0,  // updates of the panel, for the tests

    show(shown) { panel.hidden = !shown; },

    // Whether the panel is opaque black still, as index.html made it at the start.
    black() { return !ctx && window.pateditStart.tilesBlack ? 1 : 0; },

    draw(rgba, x, y, w, h) {
      if (!ctx) ctx = canvas.getContext('2d', { alpha: false });
      if (!image || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, TILE * TILE * 4), TILE, TILE);
      }
      for (let ty = 0; ty < REPEAT; ++ty) {
        for (let tx = 0; tx < REPEAT; ++tx) ctx.putImageData(image, tx * TILE, ty * TILE, x, y, w, h);
      }
      ++this.tilesDrawn;
    },
  };
})();
