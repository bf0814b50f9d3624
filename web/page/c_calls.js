// The page's calls into C, all through here: strings and bytes handed over, strings
// and bytes taken back and the C side's memory freed. It uses emscripten's memory
// and string helpers (patedit.js's globals) at each call, never before.
export const cCalls = (() => {
  // The C function `name` with `args`, strings among them as C strings on the stack.
  // Not ccall: while the editor is suspended in a wait, ccall would hand back a
  // promise of the editor's own run instead of this call's result.
  function call(name, args) {
    const sp = stackSave();
    try {
      const c = args.map((a) => {
        if (typeof a !== 'string') return a;
        const n = lengthBytesUTF8(a) + 1;
        const at = stackAlloc(n);
        stringToUTF8(a, at, n);
        return at;
      });
      return Module['_' + name](...c);
    } finally {
      stackRestore(sp);
    }
  }

  // A string the C side made with malloc, freed; null for a null pointer.
  function take(at) {
    if (!at) return null;
    const text = UTF8ToString(at);
    Module._free(at);
    return text;
  }

  return {
    call,
    take,

    // Whether the C side is there (patedit.js has loaded and started).
    ready() { return Module.calledRun === true; },

    // Memory from malloc for the C side to write into, or 0; and its freeing.
    alloc(size) { return Module._malloc(size); },
    free(at) { Module._free(at); },

    // The string (from malloc) the C function `name` returns, or null.
    text(name, args) { return take(call(name, args)); },

    // The static string the C function `name` returns.
    word(name, args) { return UTF8ToString(call(name, args)); },

    // Bytes copied into memory from malloc for `use` (given 0 when they do not fit),
    // freed after it.
    withBytes(bytes, use) {
      const at = Module._malloc(Math.max(1, bytes.length));
      if (!at) return use(0);
      try {
        HEAPU8.set(bytes, at);
        return use(at);
      } finally {
        Module._free(at);
      }
    },

    // The bytes a C function returns from malloc with their length (its last
    // argument), or null.
    bytes(name, args) {
      const size = Module._malloc(4);
      const out = call(name, [...args, size]);
      const n = HEAP32[size >> 2];
      Module._free(size);
      if (!out) return null;
      const bytes = HEAPU8.slice(out, out + n);
      Module._free(out);
      return bytes;
    },

    // What the C function `name` says of `text` (a name, or text typed), handed over
    // whole with any NUL in it: the end of a sentence, or null when it has nothing to say.
    refusal(name, text) {
      const n = lengthBytesUTF8(text);
      const at = Module._malloc(n + 1);
      if (!at) return 'the page has no memory left to read it';
      try {
        stringToUTF8(text, at, n + 1);
        return take(Module['_' + name](at, n));
      } finally {
        Module._free(at);
      }
    },
  };
})();
