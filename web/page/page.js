// The page around the editor: the canvas, the keys, full screen, the stored files
// with their downloads, the copying in of files, the end and the restart.
// Emscripten's Module and FS are globals of patedit.js, which main.js loads after
// this; the stored files are storage.js's, the other formats formats.js's, and calls
// into C c_calls.js's.
import { cCalls } from './c_calls.js?v=@BUILD@';
import { pageFile } from './file_status.js?v=@BUILD@';
import { pageFormats } from './formats.js?v=@BUILD@';
import { storage } from './storage.js?v=@BUILD@';

export const [page, runtimeHooks] = (() => {
  const STORAGE = '/patterns';
  const MAX_UPLOAD = 1 << 20;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const nameForm = $('name-form');      // shown while the name line waits
  const nameMessage = $('name-message');

  let ctx = null;
  let image = null;       // the RGBA frame, a view of the editor's memory
  let waiter = null;      // wakes the editor from its wait for a key
  const queue = [];       // keys pressed before the editor asked for them
  // Presses before the first editor ran, as keyOf's arguments: index.html took them
  // from the moment its screen showed, and this page takes over from here.
  const starting = window.pateditStart;
  let early = starting.presses;
  starting.stopKeys();
  let running = false;
  let lastUrl = null;     // the download link's blob, freed at the next download
  const rows = new Map();  // the list's row of each stored file
  let order = [];          // the names listed, in the list's order
  // A copy-in's files go into IndexedDB in batches of at most so many files and bytes;
  // a copy-in of at most FILES_NAMED files names each in its message.
  const BATCH_FILES = 100;
  const BATCH_BYTES = 8 << 20;
  const FILES_NAMED = 10;
  const MANY_ROWS = 200;
  let listing = false;     // whether the list follows the files (not before the runtime)
  let runtimeStarted = null;
  const runtime = new Promise((resolve) => { runtimeStarted = resolve; });  // C is there
  let next = null;        // what the next editor starts with, once the running one has ended

  const page = {
    framesDrawn: 0,       // canvas updates, for the tests
    keysTaken: 0,
    readyAt: 0,           // when the first editor first waited for a key, for the benchmark
    whenReady: [],        // what the start leaves until then: the side panel, the styles' pictures
    pointersTaken: 0,     // mouse and touch events given to the editor (pointer.js)
    pointerTool: 'pencil',  // the tool a press without Shift or Ctrl is meant for, by name
    downloadLink,

    openCanvas(rgba) {
      // Made here, not at the browser check: a first 2D context takes the browser a while.
      ctx = canvas.getContext('2d', { alpha: false });
      if (!ctx) {
        window.pateditFailed('This browser cannot run patedit: it cannot draw on a canvas.');
        return 0;
      }
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 400 * 4), 640, 400);
      return 1;
    },

    // Whether the canvas shows index.html's picture of the starting screen: its pixels
    // then go to `rgba`, for the editor's first frame to draw only what differs. Once.
    startShown(rgba) {
      const start = window.pateditStart;
      if (!start.shown) return 0;
      HEAPU8.set(start.image.data, rgba);
      start.shown = false;
      start.image = null;
      return 1;
    },

    draw(areas, count) {
      for (let i = 0; i < count; ++i) {
        const a = (areas >> 2) + 4 * i;
        ctx.putImageData(image, 0, 0, HEAP32[a], HEAP32[a + 1], HEAP32[a + 2], HEAP32[a + 3]);
      }
      ++page.framesDrawn;
    },

    blank() {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, 640, 400);
      ++page.framesDrawn;
    },

    // The editor's wait for its next key, which `wake` hands it: at once when one is
    // queued (the editor goes on without sleeping), else when a key is given, in that
    // key's own event.
    nextKey(wake) {
      if (storageReady) {
        const ready = storageReady;
        storageReady = null;
        ready.then(() => page.nextKey(wake));
        return;
      }
      if (!page.readyAt) {
        page.readyAt = performance.now();
        // In a task of its own, after the answer to any key pressed before.
        setTimeout(() => { for (const f of page.whenReady.splice(0)) f(); });
      }
      if (queue.length) wake(queue.shift());
      else waiter = wake;
    },

    // True while the editor waits for a key and none is queued: it has done all it was given.
    idle() { return waiter !== null && queue.length === 0; },
    running() { return running; },

    give(key) {
      if (waiter) {
        const w = waiter;
        waiter = null;
        w(key);
      } else {
        queue.push(key);
      }
    },

    // A choice of the page's own buttons that is no key (a style), given as a key is.
    choose(input) {
      if (!running) return;
      ++page.keysTaken;
      page.give(input);
    },

    // Ends the editor's input, as closing the window does on the desktop.
    endInput() { if (running) page.give(-1); },

    say(text) { $('files-message').textContent = text; },
    // Takes `text` away if it is still what the message line says.
    unsay(text) { if ($('files-message').textContent === text) page.say(''); },

    // A refusal at the name line: in the page's message and under the name field too,
    // which has the eyes (the message's line is far down the panel), until the next key.
    refuseAtName(text) {
      page.say(text);
      nameMessage.textContent = text;
      nameMessage.hidden = false;
    },

    // The list follows the stored files: `names` are those that may have come or gone
    // (their bytes are read at a download's click). A row comes or goes alone, so that
    // a write among thousands of files lays out no more than its own row.
    listChanged(names) {
      if (!listing) return;  // the runtime's start lists them all
      const list = $('files');
      const coming = [];
      for (const name of new Set(names)) {
        const here = storage.has(name);
        if (here === rows.has(name)) continue;
        if (here) {
          coming.push(name);
        } else {
          rows.get(name).remove();
          rows.delete(name);
          order.splice(placeOf(name), 1);
        }
      }
      // Many at once (the start's, a cleared site's) a moment later, when the keys
      // waiting for the stored files have been taken; the names are looked at again then.
      if (coming.length > MANY_ROWS && !names.later) {
        const later = coming.slice();
        later.later = true;
        setTimeout(() => page.listChanged(later));
        return;
      }
      coming.sort();
      const merged = [];
      for (let i = 0, j = 0; i < order.length || j < coming.length;) {
        merged.push(j === coming.length || (i < order.length && order[i] < coming[j]) ? order[i++] : coming[j++]);
      }
      if (order.length === 0) {
        const all = document.createDocumentFragment();
        for (const name of coming) all.append(rowOf(name));
        list.append(all);
      } else {
        // Each new row before the row that follows it.
        const fresh = new Set(coming);
        let following = null;
        for (let m = merged.length - 1; m >= 0; --m) {
          const name = merged[m];
          if (fresh.has(name)) list.insertBefore(rowOf(name), following);
          following = rows.get(name);
        }
      }
      order = merged;
      $('no-files').hidden = order.length > 0;
    },

    async copyIn(files) {
      await runtime;
      try {
        await storage.known();
      } catch (err) {
        page.say('Nothing was copied in: the stored files could not be read (' + err.message + ').');
        return;
      }
      const said = [];
      let copied = 0;
      const naming = files.length <= FILES_NAMED;
      for (let at = 0; at < files.length;) {
        // A batch of files in one transaction, with the progress between batches: the
        // editor takes keys all the while.
        const batch = [];
        let bytes = 0;
        for (; at < files.length && batch.length < BATCH_FILES && bytes < BATCH_BYTES; ++at) {
          for (const file of await pageFormats.convert([files[at]], said)) {
            const taken = await taking(file, batch, said);
            if (taken) bytes += taken.bytes.length;
          }
        }
        if (batch.length) {
          const why = await storage.copyIn(batch);
          if (why) said.push(namesOf(batch) + (batch.length > 1 ? ' were' : ' was') + ' not copied: ' + why + '.');
          else copied += batch.length;
          if (!why && naming) said.push(...batch.map((f) => f.name + ' was copied in.'));
        }
        if (files.length > BATCH_FILES) page.say('copied ' + count(copied) + ' of ' + count(files.length));
      }
      if (!naming && copied > 0) said.push(copied === 1 ? '1 file was copied in.' : count(copied) + ' files were copied in.');
      page.say(said.join(' '));
    },

    // Gives the editor each character of `text` as the key it types (text an input
    // method or a soft keyboard committed, with no key press of its own).
    typed(text) {
      if (!running) return;
      const refusal = cCalls.refusal('patedit_typed_refusal', text);
      if (refusal) {
        page.refuseAtName('The text typed was not taken: ' + refusal + '.');
        return;
      }
      nameMessage.hidden = true;
      for (const ch of text) {
        const key = keyOf('', false, false, false, ch);
        if (key < 0) continue;
        ++page.keysTaken;
        page.give(key);
      }
    },

    // Starts an editor: with the pattern the last one ended with when `withKept`, or
    // with `given` ([pattern, saved, name], a link's opened while the page is open).
    async run(withKept, given) {
      $('ended').hidden = true;
      running = true;
      canvas.focus({ preventScroll: true });
      queue.length = 0;
      for (const press of early || []) {
        const key = keyOf(...press);
        if (key < 0) continue;
        ++page.keysTaken;
        page.give(key);
      }
      early = null;
      let start = pageFile.start(withKept && !given);
      // The pattern of the page's link is loaded as it starts, with no file named.
      const linked = start[0] === null ? pageFormats.linkPattern() : null;
      if (linked !== null) start = [linked, linked, ''];
      if (given) start = given;
      const status = await Module.ccall('patedit_run', 'number', ['string', 'string', 'string'],
                                        start, { async: true });
      running = false;
      waiter = null;
      if (status === 255) return;  // no graphics: the page says why instead
      if (next) {
        const link = next;
        next = null;
        page.run(false, link);
        return;
      }
      $('ended').hidden = false;
      $('restart').focus();
    },
  };

  // The editor's key for a press, asked of the key table once for each kind of press:
  // the table is a function of these five and of whether the name line waits
  // (`naming`) alone, and a key then costs no call. Looked up by the code, then the four
  // flags, then the key, so that a key builds no string to look it up by.
  const keys = new Map();
  function keyOf(code, ctrl, numLock, shift, key, naming = false) {
    const flags = (ctrl ? 1 : 0) | (numLock ? 2 : 0) | (shift ? 4 : 0) | (naming ? 8 : 0);
    let byFlags = keys.get(code);
    if (byFlags === undefined) {
      byFlags = [];
      keys.set(code, byFlags);
    }
    const byKey = byFlags[flags] || (byFlags[flags] = new Map());
    let k = byKey.get(key);
    if (k === undefined) {
      k = cCalls.call('patedit_key', [code, ctrl ? 1 : 0, numLock ? 1 : 0, shift ? 1 : 0, key,
                                      naming ? 1 : 0]);
      byKey.set(key, k);
    }
    return k;
  }

  // The file `file` as the next of `batch` ({ name, bytes }), unless it is refused or
  // the user keeps the stored file of its name (said in `said`); what was added.
  async function taking(file, batch, said) {
    const refusal = cCalls.refusal('patedit_name_refusal', file.name);
    if (refusal) {
      said.push(file.name + ' was not copied: its name ' + refusal + '.');
      return null;
    }
    if (file.size > MAX_UPLOAD) {
      said.push(file.name + ' was not copied: it is larger than 1 MB.');
      return null;
    }
    const earlier = batch.findIndex((f) => f.name === file.name);
    if ((earlier >= 0 || storage.has(file.name)) &&
        !window.confirm(file.name + ' is stored already. Replace it with the file copied in?')) {
      said.push(file.name + ' was not copied: the stored file stays.');
      return null;
    }
    const taken = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    if (earlier >= 0) batch.splice(earlier, 1);
    batch.push(taken);
    return taken;
  }

  // A count as English writes it: 1,000.
  function count(n) { return n.toLocaleString('en-US'); }

  // The files of a batch in words: "a.pat", or "a.pat and 99 more".
  function namesOf(batch) {
    return batch.length === 1 ? batch[0].name : batch[0].name + ' and ' + count(batch.length - 1) + ' more';
  }

  // Where `name` is, or goes, in the list's order.
  function placeOf(name) {
    let low = 0;
    let high = order.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (order[mid] < name) low = mid + 1;
      else high = mid;
    }
    return low;
  }

  // A stored file's row: its name and its downloads.
  function rowOf(name) {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.textContent = name;
    item.append(label, ' ', downloadLink(name, patName(name), '.pat', () => FS.readFile(STORAGE + '/' + name), 'application/octet-stream'));
    item.append(' ', downloadLink(name, pageFormats.outputName(name, '.png'), 'PNG',
                                  () => pageFormats.pngOf(name), 'image/png'));
    item.append(...pageFormats.moreLinks(name, downloadLink));
    rows.set(name, item);
    return item;
  }

  // The name a stored pattern downloads under: with .pat, the desktop's type for it.
  function patName(name) { return /\.pat$/i.test(name) ? name : name + '.pat'; }

  // A link that downloads what `bytes` gives at the moment it is clicked, as `file`.
  function downloadLink(name, file, text, bytes, type) {
    const a = document.createElement('a');
    a.textContent = text;
    // The name begins with what the link shows (".pat", "PNG").
    a.setAttribute('aria-label', text + ', download ' + file);
    a.title = 'Download ' + file;
    a.download = file;
    a.href = '#';
    a.addEventListener('click', (e) => {
      const data = bytes();
      if (!data) {
        e.preventDefault();
        page.say(name + ' could not be made into ' + (text === 'PNG' ? 'a PNG' : text) +
                 ': it is not a pattern file.');
        return;
      }
      if (lastUrl) URL.revokeObjectURL(lastUrl);
      lastUrl = URL.createObjectURL(new Blob([data], { type }));
      a.href = lastUrl;
    });
    return a;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  window.addEventListener('keydown', (e) => {
    if (e.code === 'F11' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    // The editor's keys only while it has the focus: a link, button or field focused
    // keeps its own. A key an input method takes is its own too (index.html's rule).
    const press = starting.pressOf(e);
    if (!press) return;
    // Before the first editor runs the key table is not there yet: the press waits for it.
    if (!running) {
      if (early) early.push(press);
      return;
    }
    const naming = !nameForm.hidden;
    const key = keyOf(...press, naming);
    if (key < 0) return;
    e.preventDefault();
    // A character the name line cannot store is said so, not dropped unseen.
    if (naming && [...e.key].length === 1 && !e.ctrlKey) {
      const refusal = cCalls.refusal('patedit_typed_refusal', e.key);
      if (refusal) {
        page.refuseAtName('The key typed was not taken: ' + refusal + '.');
        return;
      }
    }
    if (!nameMessage.hidden) nameMessage.hidden = true;
    ++page.keysTaken;
    page.give(key);
  }, true);

  // A link opened while the page is open (only its fragment changes) is loaded as at
  // the start: the running editor ends and one with the link's pattern starts, after
  // asking when the pattern has changes not saved. Before the first editor has started
  // it takes the link itself.
  window.addEventListener('hashchange', () => {
    if (early !== null) return;
    const text = pageFormats.patternOfLink();
    if (text === null) return;
    if (pageFile.unsaved() && !window.confirm(
      'The pattern has changes that are not saved. Open the link\u2019s pattern in its place?')) {
      page.say('The link\u2019s pattern was not loaded: the pattern with its changes stays.');
      return;
    }
    page.say('');
    if (running) {
      next = [text, text, ''];
      page.endInput();
    } else {
      page.run(false, [text, text, '']);
    }
  });

  // The full-screen button and the file picker give the editor the keys back.
  $('fullscreen').addEventListener('click', () => { canvas.focus({ preventScroll: true }); toggleFullScreen(); });
  $('restart').addEventListener('click', (e) => { e.currentTarget.blur(); page.run(false); });
  $('restart-kept').addEventListener('click', (e) => { e.currentTarget.blur(); page.run(true); });
  $('picker').addEventListener('change', (e) => {
    const files = Array.from(e.target.files);
    e.target.value = '';
    canvas.focus({ preventScroll: true });
    page.copyIn(files);
  });
  document.addEventListener('dragover', (e) => { e.preventDefault(); });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) page.copyIn(Array.from(e.dataTransfer.files));
  });

  // What storage.js tells of the stored files.
  storage.onChange = (change) => {
    if (change.names) page.listChanged(change.names);
    if (change.message !== undefined) page.say(change.message);
    if (change.replacing !== undefined) noteReplaced(change.replacing, change.bytes);
    if (change.saved !== undefined) pageFile.saved(change.saved);
  };

  // The editor's own file about to be replaced by other bytes, or removed (`bytes`
  // null), by anything but its own save: its pattern is then stored nowhere, which the
  // page says.
  function noteReplaced(name, bytes) {
    if (!pageFile.isOwn(name)) return;
    const path = STORAGE + '/' + name;
    const had = FS.analyzePath(path).exists ? FS.readFile(path) : null;
    if (had === null && bytes === null) return;
    if (had !== null && bytes !== null && had.length === bytes.length && had.every((b, i) => b === bytes[i])) return;
    pageFile.replaced(name, bytes === null);
  }

  // What formats.js has to say beside the list, and the editor's screen drawn anew in
  // the colours it took.
  pageFormats.listen({
    say: (text) => page.say(text),
    coloursChanged: () => { if (running) page.give(-2); },
  });

  // The stored files are read from IndexedDB while the WebAssembly downloads and
  // compiles, and the editor starts without waiting for them: only its keys wait, so
  // that no load or save comes before the storage is there.
  let storageReady = null;
  // What emscripten's runtime calls (main.js hands it over).
  const runtimeHooks = {};
  runtimeHooks.preInit = [() => { storageReady = storage.start(); }];
  runtimeHooks.onRuntimeInitialized = () => {
    runtimeStarted();
    page.run(false);
    listing = true;
    page.listChanged(storage.names());
  };
  // The module index.html began to compile, instantiated here with emscripten's imports.
  if (window.pateditWasm) {
    runtimeHooks.instantiateWasm = (imports, receive) => {
      window.pateditWasm
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance, null))
        .catch(() => window.pateditFailed('patedit could not be loaded from the server (patedit.wasm).'));
      return {};
    };
  }
  runtimeHooks.onAbort = (what) => { window.pateditFailed('patedit stopped: ' + what); };
  return [page, runtimeHooks];
})();
