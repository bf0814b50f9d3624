// The keys on the page, for everyone without a keyboard: each a button whose data-key
// names the key it sends by its KeyboardEvent.code ("Control+" or "Shift+" before it
// where the key is pressed with one), sent as a key press on the canvas so that it
// goes through the same key table as a real key (page.js). Beside them the pointer's
// tools, each a button with data-tool and aria-pressed choosing what a tap or a drag
// on the screen or the tiles does (page.pointerTool; Shift and Ctrl with a mouse still
// win, pointer.js), and the row of fill styles, each drawn in its style from the C
// code's bitmaps, which sets the style at once. The buttons do not take the focus
// from the editor when tapped or clicked.
import { cCalls } from './c_calls.js?v=@BUILD@';
import { page } from './page.js?v=@BUILD@';

export const keypad = (() => {
  const $ = (id) => document.getElementById(id);
  const pad = $('keypad');
  const canvas = $('screen');

  // The colour keys in the order of the colours: the number row to the yen key, q w e.
  const COLOUR_KEYS = [['Digit1', '1'], ['Digit2', '2'], ['Digit3', '3'], ['Digit4', '4'],
    ['Digit5', '5'], ['Digit6', '6'], ['Digit7', '7'], ['Digit8', '8'], ['Digit9', '9'],
    ['Digit0', '0'], ['Minus', '-'], ['Equal', '^'], ['IntlYen', '¥'], ['KeyQ', 'q'],
    ['KeyW', 'w'], ['KeyE', 'e']];

  // [data-tool, label, what a tap or a drag then does]; the names are the editor's
  // (pointer_tool.h).
  const TOOLS = [
    ['pencil', 'Pencil', 'a drag paints each cell on its way'],
    ['line', 'Line', 'a drag draws a line'],
    ['rectangle', 'Rectangle', 'a drag draws a rectangle'],
    ['filled-rectangle', 'Filled', 'a drag draws a filled rectangle'],
    ['bucket', 'Bucket', 'a tap fills the region of the cell\'s colour and style'],
    ['pick', 'Pick up', 'a tap picks up the colour and style of the cell'],
  ];

  // [data-key, label, what it does]
  const GROUPS = [
    ['Colours', COLOUR_KEYS.map((k, colour) => [k[0], k[1], 'colour ' + colour + ', key ' + k[1]])],
    ['Arrow and paint', [
      ['ArrowUp', '↑', 'Up'], ['ArrowLeft', '←', 'Left'], ['ArrowDown', '↓', 'Down'],
      ['ArrowRight', '→', 'Right'], ['Enter', 'Enter', 'Paint the cell']]],
    ['Commands', [
      ['KeyZ', 'z', 'Next style'], ['KeyA', 'a', 'Previous style'], ['KeyR', 'r', 'Eraser'],
      ['KeyD', 'd', 'Pick up the cell'], ['KeyC', 'c', 'Clear all'], ['KeyF', 'f', 'Fill all'],
      ['KeyS', 's', 'Save'], ['KeyL', 'l', 'Load'], ['KeyY', 'y', 'Yes'], ['KeyN', 'n', 'No'],
      ['Escape', 'Esc', 'Quit']]],
    ['Drawing', [
      ['KeyB', 'b', 'Bucket fill at the arrow'], ['KeyM', 'm', 'Mark a corner, or unmark'],
      ['KeyO', 'o', 'Line from the mark to the arrow'],
      ['KeyU', 'u', 'Rectangle from the mark to the arrow'],
      ['Shift+KeyU', 'U', 'Filled rectangle from the mark to the arrow'],
      ['Control+KeyC', 'Copy', 'Copy the marked cells'],
      ['Control+KeyX', 'Cut', 'Cut the marked cells'],
      ['Control+KeyV', 'Paste', 'Paste at the arrow'],
      ['F6', 'Mirror', 'Mirror drawing: off, left-right, top-bottom, both'],
      ['F7', 'Wrap', 'Wrap mode on or off']]],
    ['Whole pattern', [
      ['Control+KeyZ', '↶', 'Undo'], ['Control+KeyY', '↷', 'Redo'],
      ['Control+ArrowUp', '⇡', 'Shift up'], ['Control+ArrowLeft', '⇠', 'Shift left'],
      ['Control+ArrowDown', '⇣', 'Shift down'], ['Control+ArrowRight', '⇢', 'Shift right'],
      ['Control+Shift+ArrowUp', '⇑', 'Shift up half a tile'],
      ['Control+Shift+ArrowLeft', '⇐', 'Shift left half a tile'],
      ['Control+Shift+ArrowDown', '⇓', 'Shift down half a tile'],
      ['Control+Shift+ArrowRight', '⇒', 'Shift right half a tile'],
      ['F3', '⇆', 'Flip left to right'], ['F4', '⇅', 'Flip top to bottom'],
      ['F5', '↻', 'Turn clockwise'], ['Shift+F5', '↺', 'Turn anticlockwise'],
      ['F2', 'Tiles', 'Hide or show the tiles']]],
  ];

  // What a key's KeyboardEvent.key is on the PC-98's layout, which the key table reads
  // for the characters it types.
  function keyOfCode(code) {
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].toLowerCase();
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1];
    return { Minus: '-', Equal: '^', IntlYen: '¥' }[code] || code;
  }

  // The words for a key: "Ctrl+Z", "Shift+F5", "Up arrow", "z".
  function nameOf(chord, label) {
    const parts = chord.split('+');
    const code = parts.pop();
    const named = /^Arrow/.test(code) ? code.slice(5) + ' arrow'
      : /^(Key|Digit)/.test(code) || code in { Minus: 1, Equal: 1, IntlYen: 1 } ? keyOfCode(code)
        : code === 'Escape' ? 'Esc' : code;
    return parts.map((p) => (p === 'Control' ? 'Ctrl' : p)).concat(named).join('+') || label;
  }

  // Sends the key that `chord` names as a press on `target` (the canvas or the name
  // field): the key table sees it as it sees a real one, a letter with Shift as the
  // capital it types.
  function press(target, chord) {
    const parts = chord.split('+');
    const code = parts.pop();
    const shift = parts.includes('Shift');
    const key = keyOfCode(code);
    target.dispatchEvent(new KeyboardEvent('keydown', {
      code, key: shift && /^Key/.test(code) ? key.toUpperCase() : key, bubbles: true,
      cancelable: true, ctrlKey: parts.includes('Control'), shiftKey: shift,
    }));
  }

  // A button showing `label`, whose name begins with what it shows, so that it can be
  // spoken to.
  function button(label, words) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.title = words;
    b.setAttribute('aria-label', label + ': ' + words);
    return b;
  }

  function group(title) {
    const g = document.createElement('div');
    g.setAttribute('role', 'group');
    g.setAttribute('aria-label', title);
    pad.append(g);
    return g;
  }

  // The tool row first: it decides what the screen does under a finger.
  const tools = group('Pointer tools');
  for (const t of TOOLS) {
    const b = button(t[1], t[2]);
    b.dataset.tool = t[0];
    b.setAttribute('aria-pressed', String(t[0] === page.pointerTool));
    tools.append(b);
  }
  tools.addEventListener('click', (e) => {
    const b = e.target.closest('button[data-tool]');
    if (!b) return;
    page.pointerTool = b.dataset.tool;
    for (const other of tools.querySelectorAll('button[data-tool]')) {
      other.setAttribute('aria-pressed', String(other === b));
    }
  });

  // The keys, the styles after the colours. (No destructuring here: emscripten's
  // minifier drops it from for-of loops.)
  let styles = null;
  for (const g of GROUPS) {
    const title = g[0];
    const keys = group(title);
    for (const k of g[1]) {
      const chord = k[0];
      const label = k[1];
      const named = nameOf(chord, label);
      const b = button(label, k[2] + (named === label ? '' : ' (' + named + ')'));
      b.dataset.key = chord;
      if (title === 'Colours') b.className = 'swatch';
      keys.append(b);
    }
    if (title === 'Colours') styles = group('Styles');
  }

  // The styles once the C code is there: each button a tile of its style's bitmap in
  // white, twice its size; a style without a bitmap (12) shows its number alone.
  function drawStyles() {
    const count = cCalls.call('patedit_styles', []);
    for (let style = 0; style < count; ++style) {
      const b = button(String(style), 'style ' + style);
      b.dataset.style = String(style);
      b.className = 'style';
      const rows = cCalls.call('patedit_style_rows', [style]);
      const picture = document.createElement('canvas');
      picture.width = picture.height = 16;
      const ctx = rows && picture.getContext('2d');
      if (ctx) {
        const image = ctx.createImageData(16, 16);
        for (let y = 0; y < 16; ++y) {
          for (let x = 0; x < 16; ++x) {
            const on = HEAPU8[rows + (y & 7)] >> (7 - (x & 7)) & 1;
            image.data.fill(on ? 255 : 0, (y * 16 + x) * 4, (y * 16 + x) * 4 + 3);
            image.data[(y * 16 + x) * 4 + 3] = 255;
          }
        }
        ctx.putImageData(image, 0, 0);
        b.style.backgroundImage = 'url(' + picture.toDataURL() + ')';
      }
      styles.append(b);
    }
  }
  styles.addEventListener('click', (e) => {
    const b = e.target.closest('button[data-style]');
    if (b) page.choose(cCalls.call('patedit_style_input', [Number(b.dataset.style)]));
  });
  // A press on a button keeps the focus where it is; Enter or Space on a button
  // reached with Tab sends its key too.
  pad.addEventListener('mousedown', (e) => {
    if (e.target.closest('button')) e.preventDefault();
  });
  pad.addEventListener('click', (e) => {
    const b = e.target.closest('button[data-key]');
    if (b) press(canvas, b.dataset.key);
  });

  // The swatches in the colours the canvas shows (canvas_display.cpp says them).
  function paint(rgb) {
    const swatches = pad.querySelectorAll('.swatch');
    for (let i = 0; i < swatches.length; ++i) {
      swatches[i].style.background = '#' + (rgb[i] >>> 0).toString(16).padStart(6, '0');
    }
  }

  // Open where the pointer is a finger, or there may be no keyboard.
  if (window.matchMedia && window.matchMedia('(pointer: coarse), (hover: none)').matches) {
    $('keypad-box').open = true;
  }
  return { press, paint, drawStyles };
})();
