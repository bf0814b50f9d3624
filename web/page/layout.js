// Where the canvas goes and how large: beside the side panel, or above it where no
// whole scale fits beside it (portrait phones, narrow windows); at the largest whole
// number of device pixels a screen pixel that fits, on whole device pixels, so that
// every screen pixel is a uniform block; where no such scale fits, filling the room
// (nearest neighbour, never smoothed). Laid out again on every resize, every change
// of full screen and every change of the device pixel ratio, which zooming or moving
// the window to another monitor makes without a resize. index.html runs this before
// the program has arrived, so that its picture of the starting screen is seen in place.
'use strict';

Module.layout = (() => {
  const WIDTH = 640;
  const HEIGHT = 400;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const side = $('side');
  const tiles = $('tiles-panel');
  const tilesCanvas = $('tiles');
  const keys = $('keypad-box');
  const root = document.documentElement;

  // The fewest CSS pixels that are also whole device pixels at this ratio (2 at 1.5).
  function pixelUnit(dpr) {
    for (let k = 1; k <= 16; ++k) {
      if (Math.abs(k * dpr - Math.round(k * dpr)) < 1e-6) return k;
    }
    return 1;
  }

  // How the screen best fits a room of w x h CSS pixels: a whole number of device
  // pixels a screen pixel when there is one of at least 2 (or at least one CSS pixel),
  // else as large as the room allows.
  function fit(w, h, dpr) {
    const k = Math.floor(Math.min(w * dpr / WIDTH, h * dpr / HEIGHT) + 1e-9);
    if (k >= 2 || (k >= 1 && k >= dpr)) return { whole: true, k, size: k / dpr };
    return { whole: false, k: 0, size: Math.max(0, Math.min(w / WIDTH, h / HEIGHT)) };
  }

  // Under the canvas the keys come first, where a thumb reaches them, the tiles after
  // them; beside it the tiles stay atop the panel. The panel's order is its order in
  // the document, so that Tab follows what is seen.
  function orderPanel(stacked) {
    if (stacked && keys.nextElementSibling !== tiles) keys.after(tiles);
    if (!stacked && side.firstElementChild !== tiles) side.prepend(tiles);
  }

  // One device pixel a pixel of the tiles: the side panel is as wide as they need.
  function fitTiles(dpr) {
    const side = tilesCanvas.width / dpr;
    tilesCanvas.style.width = side + 'px';
    tilesCanvas.style.height = side + 'px';
    root.style.setProperty('--tiles-side', side + 'px');
  }

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    fitTiles(dpr);
    const unit = pixelUnit(dpr);
    const full = document.fullscreenElement === stage;
    // The room beside the panel, then below it (the whole screen within the window's
    // height, so that a landscape phone shows all of it); in full screen the stage's.
    root.classList.remove('stacked');
    stage.style.height = '';
    const beside = { w: stage.clientWidth, h: stage.clientHeight };
    let f = fit(beside.w, beside.h, dpr);
    let room = beside;
    if (!full && !f.whole) {
      root.classList.add('stacked');
      const below = { w: stage.clientWidth, h: window.innerHeight };
      const fitBelow = fit(below.w, below.h, dpr);
      if (fitBelow.whole || fitBelow.size > f.size) {
        f = fitBelow;
        room = below;
      } else {
        root.classList.remove('stacked');
      }
    }
    // CSS pixels per screen pixel. The size is a transform of the canvas at 640 x 400
    // CSS pixels, not its width and height: those are rounded to the browsers' layout
    // units (1/64 CSS pixel in Chromium), and a width a little off a whole number of
    // device pixels makes one column of screen pixels a device pixel wider than the rest.
    const scale = f.whole ? f.k / dpr : f.size;
    const width = WIDTH * scale;
    const height = HEIGHT * scale;
    if (room !== beside) {
      // As high as the canvas, in whole device pixels, so that what comes under it
      // does not blend into the canvas's last row.
      room.h = Math.ceil(height / unit) * unit;
      stage.style.height = room.h + 'px';
    }
    const place = (space, size) => Math.max(0, Math.floor((space - size) / 2 / unit) * unit);
    canvas.style.width = WIDTH + 'px';
    canvas.style.height = HEIGHT + 'px';
    canvas.style.transformOrigin = '0 0';
    canvas.style.transform = 'scale(' + scale + ')';
    canvas.style.left = place(room.w, width) + 'px';
    canvas.style.top = place(room.h, height) + 'px';
    orderPanel(root.classList.contains('stacked'));
    // The window the layout was made for, so that a test can tell when it has run.
    root.dataset.laidOut = window.innerWidth + 'x' + window.innerHeight + '@' + dpr;
  }

  // The device pixel ratio changes without a resize (a zoom, another monitor): a query
  // for the ratio as it is now tells when it no longer holds, and is then asked anew.
  let ratioQuery = null;
  function watchRatio() {
    if (ratioQuery) ratioQuery.removeEventListener('change', ratioChanged);
    if (!window.matchMedia) return;
    ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', ratioChanged);
  }
  function ratioChanged() {
    watchRatio();
    layout();
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  watchRatio();
  layout();
  return { layout };
})();
