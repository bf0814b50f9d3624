// The page's other ways in and out of a pattern, through the desktop tools' code
// (page_formats.cpp): PNG pictures imported and palettes taken when copied in, the C
// source download, and links that carry a pattern. It tells page.js what it has to
// say through the listener page.js gives it.
import { cCalls } from './c_calls.js?v=@BUILD@';

export const pageFormats = (() => {
  const $ = (id) => document.getElementById(id);
  const COLOURS_KEY = Module.coloursKey;  // index.html's, which asks it before the start
  // A link's pattern is written out here, outside the storage, for the editor to start
  // with: opening a link saves nothing.
  const LINK_FILE = '/tmp/link.pat';

  let colours = storedColours();  // {name, rgb: 16 x 0xRRGGBB}, or null for the editor's
  let linkTaken = false;
  // What the page does when this has something to say beside the list, and when the
  // colours change (page.js's).
  let on = { say() {}, coloursChanged() {} };
  const take = cCalls.take;
  const withBytes = cCalls.withBytes;
  const callC = cCalls.call;

  function storedColours() {
    try {
      const c = JSON.parse(window.localStorage.getItem(COLOURS_KEY));
      if (c && typeof c.name === 'string' && Array.isArray(c.rgb) && c.rgb.length === 16 &&
          c.rgb.every((v) => Number.isInteger(v) && v >= 0 && v <= 0xFFFFFF)) return c;
    } catch (e) { /* no storage, or not ours: the editor's colours */ }
    return null;
  }

  // The chosen colours in memory for `use`, or null (0) for the editor's.
  function withColours(use) {
    if (!colours) return use(0);
    const words = new Uint8Array(new Uint32Array(colours.rgb).buffer);
    return withBytes(words, use);
  }

  function outputName(name, extension) {
    return take(callC('patedit_output_name', [name, extension])) || name + extension;
  }

  function showColours() {
    $('colours-name').textContent = colours ? 'The colours of ' + colours.name + '.'
      : 'The editor\u2019s own.';
    $('default-colours').hidden = !colours;
  }

  function setColours(chosen) {
    colours = chosen;
    try {
      if (chosen) window.localStorage.setItem(COLOURS_KEY, JSON.stringify(chosen));
      else window.localStorage.removeItem(COLOURS_KEY);
    } catch (e) { /* kept for this visit only */ }
    showColours();
    on.coloursChanged();  // the screen drawn anew in them
  }

  // What `file` is taken for, by the C side's rule: 'picture', 'palette' or 'pattern'.
  async function kindOf(file) {
    const head = new Uint8Array(await file.slice(0, callC('patedit_file_head', [])).arrayBuffer());
    return withBytes(head, (at) => cCalls.word('patedit_file_kind', [file.name, at, head.length]));
  }

  // The picture's RGBA as the browser decodes it, colours as stored (no colour
  // management), alpha not multiplied in.
  async function decode(bytes) {
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    return ctx.getImageData(0, 0, canvas.width, canvas.height);
  }

  // A picture as the pattern file NAME.pat, or null with what patedit-png would say.
  async function importPicture(file, said) {
    const most = callC('patedit_file_limit', ['picture']);
    if (file.size > most) {
      said.push(file.name + ': larger than ' + most + ' bytes.');
      return null;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // The file's structure is checked whole before the browser decodes it.
    let refusal = null;
    const fits = withBytes(bytes, (at) => {
      if (!at) return false;
      refusal = take(callC('patedit_png_refusal', [file.name, at, bytes.length]));
      return true;
    });
    if (!fits) {
      said.push(file.name + ': the file is ' + bytes.length +
                ' bytes, more than the page has memory for.');
      return null;
    }
    if (refusal) {
      said.push(refusal + '.');
      return null;
    }
    let image;
    try {
      image = await decode(bytes);
    } catch (e) {
      said.push(file.name + ': not a readable PNG file (the browser could not decode it).');
      return null;
    }
    const text = cCalls.alloc(8);  // the pattern or the refusal, and the notes
    const done = withBytes(image.data, (at) => (at ? withColours((rgb) =>
      callC('patedit_import', [file.name, at, image.width, image.height, rgb, text, text + 4])) : -2));
    const out = done === -2 ? null : take(HEAP32[text >> 2]);
    const notes = done === 0 ? take(HEAP32[(text >> 2) + 1]) : null;
    cCalls.free(text);
    if (done === -2 || out === null) {
      said.push(file.name + ': the image is ' + image.width + ' x ' + image.height +
                ' pixels, more than the page has memory for.');
      return null;
    }
    if (done < 0) {
      said.push(out + '.');
      return null;
    }
    if (notes) said.push(notes);
    return new File([out], take(callC('patedit_import_name', [file.name])) || file.name + '.pat');
  }

  async function takePalette(file, said) {
    // A byte past the limit, for the C side to refuse a larger file.
    const most = callC('patedit_file_limit', ['palette']);
    const bytes = new Uint8Array(await file.slice(0, most + 1).arrayBuffer());
    const rgb = cCalls.alloc(68);  // 16 colours, and the note
    const error = take(withBytes(bytes, (at) =>
      callC('patedit_palette', [file.name, at, bytes.length, rgb, rgb + 64])));
    const chosen = Array.from(HEAPU32.subarray(rgb >> 2, (rgb >> 2) + 16));
    const note = error ? null : take(HEAP32[(rgb >> 2) + 16]);
    cCalls.free(rgb);
    if (error) {
      said.push(error + '.');
      return;
    }
    setColours({ name: file.name, rgb: chosen });
    if (note) said.push(note);
    said.push('The screen and the PNG downloads are in the colours of ' + file.name + '.');
  }

  function copyLink(name) {
    const fragment = take(callC('patedit_link', [name]));
    if (!fragment) {
      on.say(name + ' has no link: it is not a pattern file.');
      return;
    }
    const url = window.location.href.split('#')[0] + '#' + fragment;
    const shown = $('link');
    shown.value = url;
    shown.hidden = false;
    const copied = navigator.clipboard && window.isSecureContext
      ? navigator.clipboard.writeText(url) : Promise.reject(new Error('no clipboard'));
    copied.then(
      () => on.say('A link to ' + name + ' is on the clipboard (below).'),
      () => on.say('A link to ' + name + ' is below; the browser kept it from the clipboard.'));
  }

  $('default-colours').addEventListener('click', (e) => {
    e.currentTarget.blur();
    setColours(null);
    on.say('The screen and the PNG downloads are in the editor\u2019s colours.');
  });
  showColours();

  return {
    // Whom this tells what it has to say (`say(text)`) and of a change of colours
    // (`coloursChanged()`).
    listen(handlers) { on = handlers; },

    // Into `rgb` (16 words) the chosen colours as 0xRRGGBB: 1; 0 for the editor's.
    colours(rgb) {
      if (!colours) return 0;
      HEAPU32.set(colours.rgb, rgb >> 2);
      return 1;
    },

    outputName,
    // The PNG of a stored pattern in the chosen colours, made by the patedit-png code;
    // null when it is no pattern.
    // At the cell size and tiling chosen beside the list, as patedit-png's --cell and
    // --tile make them.
    pngOf(name) {
      const cell = Number($('png-cell').value);
      const tiles = Number($('png-tile').value);
      return withColours((rgb) => cCalls.bytes('patedit_png', [name, rgb, cell, tiles]));
    },

    // The links each stored file has beside its .pat and PNG downloads.
    moreLinks(name, downloadLink) {
      const button = document.createElement('button');
      button.textContent = 'Copy a link';
      button.addEventListener('click', (e) => { e.currentTarget.blur(); copyLink(name); });
      return [' ', downloadLink(name, outputName(name, '.c'), 'C source',
        () => cCalls.bytes('patedit_c_source', [name]), 'text/x-csrc'), ' ', button];
    },

    // The files copied in as the storage takes them: pictures as their patterns,
    // palettes taken (and not stored), the rest as they are.
    async convert(files, said) {
      const out = [];
      for (const file of files) {
        const kind = await kindOf(file);
        if (kind === 'picture') {
          const pattern = await importPicture(file, said);
          if (pattern) out.push(pattern);
        } else if (kind === 'palette') {
          await takePalette(file, said);
        } else {
          out.push(file);
        }
      }
      return out;
    },

    // The pattern of the page's link as a pattern file's text, once; null without a
    // link or for a damaged one, which the page says.
    linkPattern() {
      if (linkTaken) return null;
      linkTaken = true;
      return this.patternOfLink();
    },

    // The pattern of the page's link as it is now (one opened while the page is open),
    // as linkPattern gives it, but every time.
    patternOfLink() {
      const fragment = window.location.hash.slice(1);
      if (!fragment) return null;
      const error = take(callC('patedit_link_file', [fragment, LINK_FILE]));
      if (error) {
        on.say('The link\u2019s pattern was not loaded: ' + error + '.');
        return null;
      }
      const text = FS.readFile(LINK_FILE, { encoding: 'utf8' });
      FS.unlink(LINK_FILE);
      return text;
    },
  };
})();
