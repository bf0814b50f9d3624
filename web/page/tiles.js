// The pattern seen repeating: 3 x 3 of its tile in the side panel, every
// pixel of the tile one pixel of the device, drawn only when the editor says the tile
// changed. Shown from the start; F2 in the editor hides and shows it.
//
// The tiles are put together on an OffscreenCanvas and shown as one ImageBitmap: a 2D
// canvas on the page costs chromium a copy of itself at every frame the page draws,
// changed or not (the editor's canvas draws one at every key), a bitmap only when a
// new one is given.
export const pageTiles = (() => {
  const TILE = 128;
  const REPEAT = 3;
  const panel = document.getElementById('tiles-panel');
  const canvas = document.getElementById('tiles');
  let ctx = null;     // where the tiles are put together, or the panel's canvas's own
  let shown = null;  // the panel's bitmap renderer, while the tiles are put together offscreen
  let image = null;  // the tile's RGBA, a view of the editor's memory

  return {
    tilesDrawn: 0,  // updates of the panel, for the tests

    show(shown) { panel.hidden = !shown; },

    draw(rgba, x, y, w, h) {
      if (!ctx) {
        const offscreen = typeof OffscreenCanvas === 'function' &&
          new OffscreenCanvas(TILE * REPEAT, TILE * REPEAT).getContext('2d', { alpha: false });
        shown = offscreen && canvas.getContext('bitmaprenderer');
        ctx = shown ? offscreen : canvas.getContext('2d', { alpha: false });
      }
      if (!image || image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, TILE * TILE * 4), TILE, TILE);
      }
      // A bitmap handed over leaves the offscreen canvas blank: the whole tile is put anew.
      if (shown) [x, y, w, h] = [0, 0, TILE, TILE];
      for (let ty = 0; ty < REPEAT; ++ty) {
        for (let tx = 0; tx < REPEAT; ++tx) ctx.putImageData(image, tx * TILE, ty * TILE, x, y, w, h);
      }
      if (shown) shown.transferFromImageBitmap(ctx.canvas.transferToImageBitmap());
      ++this.tilesDrawn;
    },
  };
})();
