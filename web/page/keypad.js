// The keys on the page, for everyone without a keyboard: each a button whose data-key
// names the key it sends by its KeyboardEvent.code ("Control+" or "Shift+" before it
// where the key is pressed with one), sent as a key press on the canvas so that it
// goes through the same key table as a real key (page.js). The buttons do not take
// the focus from the editor when tapped or clicked.
'use strict';

Module.keypad = (() => {
  const $ = (id) => document.getElementById(id);
  const pad = $('keypad');
  const canvas = $('screen');

  // The colour keys in the order of the colours: the number row to the yen key, q w e.
  const COLOUR_KEYS = [['Digit1', '1'], ['Digit2', '2'], ['Digit3', '3'], ['Digit4', '4'],
    ['Digit5', '5'], ['Digit6', '6'], ['Digit7', '7'], ['Digit8', '8'], ['Digit9', '9'],
    ['Digit0', '0'], ['Minus', '-'], ['Equal', '^'], ['IntlYen', '¥'], ['KeyQ', 'q'],
    ['KeyW', 'w'], ['KeyE', 'e']];

  // [data-key, label, what it does]
  const GROUPS = [
    ['Colours', COLOUR_KEYS.map((k, colour) => [k[0], k[1], 'Colour ' + colour])],
    ['Arrow and paint', [
      ['ArrowUp', '↑', 'Up'], ['ArrowLeft', '←', 'Left'], ['ArrowDown', '↓', 'Down'],
      ['ArrowRight', '→', 'Right'], ['Enter', 'Enter', 'Paint the cell']]],
    ['Commands', [
      ['KeyZ', 'z', 'Next style'], ['KeyR', 'r', 'Eraser'], ['KeyD', 'd', 'Pick up the cell'],
      ['KeyC', 'c', 'Clear all'], ['KeyF', 'f', 'Fill all'], ['KeyS', 's', 'Save'],
      ['KeyL', 'l', 'Load'], ['KeyY', 'y', 'Yes'], ['KeyN', 'n', 'No'],
      ['Escape', 'Esc', 'Quit']]],
    ['Whole pattern', [
      ['Control+KeyZ', '↶', 'Undo'], ['Control+KeyY', '↷', 'Redo'],
      ['Control+ArrowUp', '⇡', 'Shift up'], ['Control+ArrowLeft', '⇠', 'Shift left'],
      ['Control+ArrowDown', '⇣', 'Shift down'], ['Control+ArrowRight', '⇢', 'Shift right'],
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
  // field): the key table sees it as it sees a real one.
  function press(target, chord) {
    const parts = chord.split('+');
    const code = parts.pop();
    target.dispatchEvent(new KeyboardEvent('keydown', {
      code, key: keyOfCode(code), bubbles: true, cancelable: true,
      ctrlKey: parts.includes('Control'), shiftKey: parts.includes('Shift'),
    }));
  }

  // (No destructuring here: emscripten's minifier drops it from for-of loops.)
  for (const g of GROUPS) {
    const title = g[0];
    const group = document.createElement('div');
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', title);
    for (const k of g[1]) {
      const chord = k[0];
      const label = k[1];
      const words = k[2];
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.key = chord;
      b.textContent = label;
      b.title = words + ' (' + nameOf(chord, label) + ')';
      // The name begins with what the button shows, so that it can be spoken to.
      const named = nameOf(chord, label);
      b.setAttribute('aria-label', label + ': ' + words + (named === label ? '' : ' (' + named + ')'));
      if (title === 'Colours') b.className = 'swatch';
      group.append(b);
    }
    pad.append(group);
  }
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
  return { press, paint };
})();
