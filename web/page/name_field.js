// The field that takes the typing while the editor asks for a file name, at the top of
// the panel (beside the canvas, or under it on a phone): on a touch device it brings
// up the soft keyboard, and an input method composes in it. Key presses in it go
// through the key table as on the canvas (page.js); the text that an input method or
// a soft keyboard commits goes to the name line as typed characters. The editor says
// when the line opens and ends (canvas_display.cpp).
import { keypad } from './keypad.js?v=@BUILD@';
import { page } from './page.js?v=@BUILD@';

export const nameField = (() => {
  const $ = (id) => document.getElementById(id);
  const form = $('name-form');
  const field = $('name-field');
  const canvas = $('screen');
  let composing = false;

  function commit() {
    const text = field.value;
    field.value = '';
    if (text && !form.hidden) page.typed(text);
  }

  field.addEventListener('compositionstart', () => { composing = true; });
  // Chromium sends its last input event of a composition before compositionend,
  // Firefox after it: the text is taken at whichever comes last.
  field.addEventListener('compositionend', () => {
    composing = false;
    commit();
  });
  field.addEventListener('input', (e) => {
    if (!e.isComposing && !composing) commit();
  });
  // A soft keyboard's Enter that came as no key press of its own.
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    keypad.press(field, 'Enter');
  });

  return {
    show(shown) {
      if (shown === !form.hidden) return;
      const hadFocus = document.activeElement === field;
      field.value = '';
      composing = false;
      form.hidden = !shown;
      $('name-message').hidden = true;
      if (shown) {
        field.focus();
      } else if (hadFocus) {
        canvas.focus({ preventScroll: true });
      }
    },
  };
})();
