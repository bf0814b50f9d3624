// The page's stored files: each one a record of its own in IndexedDB, under its name,
// written in a transaction of its own, and copied into the editor's in-memory file
// system at /patterns, where the editor saves and loads. Every write ends within a few
// seconds, in a success or a reason; other tabs hear of each write and read it back.
// Emscripten puts this before its own code, so Module and FS are in scope; its minifier
// breaks destructuring in loops, so there is none here.
'use strict';

Module.storage = (() => {
  const STORAGE = '/patterns';
  const DB = 'patedit';
  const STORE = 'files';
  // Where emscripten's IDBFS kept the files of earlier versions of the page: a
  // database named after the folder, one record a path, the page's temporary files among them.
  const OLD_DB = STORAGE;
  const OLD_STORE = 'FILE_DATA';
  const OLD_TEMPORARY = /^\.patedit-([a-z0-9]{8}|upload)$/;
  // The longest the browser may take over a write or a read before it counts as failed.
  const WAIT_MS = 4000;

  const stored = new Set();  // the names in IndexedDB, as last written or read here
  let connection = null;     // a promise of the open database; null when there is none
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('patedit-files') : null;

  const page = () => Module.page;

  // Why a write or read failed, as the end of a sentence.
  function reason(err) {
    if (!err) return 'the browser gave it up';
    if (err.name === 'QuotaExceededError') return "the browser's storage for this page is full";
    if (err.name === 'TimeoutError') return 'the browser did not answer within ' + WAIT_MS / 1000 + ' seconds';
    return 'the browser refused it (' + (err.name || String(err)) + ')';
  }

  function timeout() { return new DOMException('no answer', 'TimeoutError'); }

  // `promise`, or a TimeoutError when it has not settled after WAIT_MS.
  function within(promise) {
    let timer = null;
    const late = new Promise((resolve, reject) => { timer = setTimeout(() => reject(timeout()), WAIT_MS); });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  // The connection to the database, opened when there is none. One the browser closes
  // (site data cleared) is opened again at the next use.
  function open() {
    if (connection) return connection;
    const opening = new Promise((resolve, reject) => {
      const req = indexedDB.open(DB, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(STORE);
      req.onsuccess = () => {
        const db = req.result;
        db.onclose = () => {
          if (connection === opening) connection = null;
          lost();
        };
        // A newer page wants to change the database: it gets it, and this page opens it again.
        db.onversionchange = () => {
          db.close();
          if (connection === opening) connection = null;
        };
        resolve(db);
      };
      req.onerror = (e) => {
        e.preventDefault();
        reject(req.error);
      };
    });
    connection = opening;
    opening.catch(() => { if (connection === opening) connection = null; });
    return opening;
  }

  // Gives up the connection, as after a write that did not answer: the next use opens a new one.
  function drop() {
    const was = connection;
    connection = null;
    if (was) was.then((db) => db.close(), () => {});
  }

  // A transaction on the store; a connection found closed is replaced once.
  async function transaction(mode) {
    for (let attempt = 0; ; ++attempt) {
      const db = await open();
      try {
        return db.transaction(STORE, mode, { durability: 'strict' });
      } catch (err) {
        if (err.name !== 'InvalidStateError' || attempt > 0) throw err;
        if (connection) drop();
      }
    }
  }

  // Stores `bytes` as `name` in one transaction: null once IndexedDB holds them, else
  // why not. `settle` runs when the transaction commits, even one committed after the
  // wait for it was given up, so that /patterns always follows IndexedDB.
  function put(name, bytes, settle) {
    return new Promise((resolve) => {
      let tx = null;
      let ended = false;
      const end = (why) => {
        if (ended) return;
        ended = true;
        clearTimeout(timer);
        resolve(why);
      };
      const timer = setTimeout(() => {
        try {
          if (tx) tx.abort();
        } catch (err) {
          // Already committing: its outcome arrives later, and settle follows it.
        }
        drop();
        end(reason(timeout()));
      }, WAIT_MS);
      transaction('readwrite').then((t) => {
        tx = t;
        if (ended) {
          tx.abort();
          return;
        }
        tx.oncomplete = () => {
          try {
            settle();
            changed([name]);
          } finally {
            end(null);
          }
        };
        tx.onabort = () => end(reason(tx.error));
        tx.objectStore(STORE).put(bytes, name);
      }).catch((err) => {
        try {
          if (tx) tx.abort();
        } catch (e) {
          // The put itself threw, and the transaction ended with it.
        }
        end(reason(err));
      });
    });
  }

  function pathOf(name) { return STORAGE + '/' + name; }

  // Makes /patterns hold `bytes` as `name`: the file `from` renamed there when it is
  // still there (the editor's save, with the mode the editor gave it), else written anew.
  function place(name, bytes, from) {
    stored.add(name);
    if (from && FS.analyzePath(from).exists) {
      try {
        FS.rename(from, pathOf(name));
        return;
      } catch (err) {
        // Written anew below.
      }
    }
    FS.writeFile(pathOf(name), bytes);
    FS.chmod(pathOf(name), 0o644);
  }

  function forget(name) {
    if (FS.analyzePath(pathOf(name)).exists) FS.unlink(pathOf(name));
    stored.delete(name);
  }

  // After a write of this tab: the list here, and the other tabs.
  function changed(names) {
    page().listFiles();
    if (channel) channel.postMessage({ names });
  }

  // Reads `names` (every name when null) from IndexedDB and makes /patterns and the
  // list hold what it holds; names it no longer has are removed here too.
  async function refresh(names) {
    const tx = await within(transaction('readonly'));
    const store = tx.objectStore(STORE);
    const found = new Map();
    if (names) {
      for (const name of names) {
        store.get(name).onsuccess = (e) => { found.set(name, e.target.result); };
      }
    } else {
      store.getAllKeys().onsuccess = (e) => {
        const keys = e.target.result;
        store.getAll().onsuccess = (g) => {
          g.target.result.forEach((bytes, i) => found.set(keys[i], bytes));
        };
      };
    }
    await within(new Promise((resolve, reject) => {
      // Applied in the transaction's own event, before any later write's.
      tx.oncomplete = () => {
        for (const name of names || stored) {
          if (found.get(name) === undefined) forget(name);
        }
        found.forEach((bytes, name) => {
          if (bytes !== undefined) place(name, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
        });
        page().listFiles();
        resolve();
      };
      tx.onabort = () => reject(tx.error);
    }));
  }

  // A read after another tab's write, or after the database was closed under the page:
  // a browser still clearing the site's data aborts it, so it is tried a few times.
  async function readAgain(names) {
    for (let attempt = 1; ; ++attempt) {
      try {
        await refresh(names);
        return;
      } catch (err) {
        if (attempt === 5) {
          page().say('The stored files could not be read again (' + reason(err) + ').');
          return;
        }
      }
      await new Promise((resolve) => { setTimeout(resolve, 200 * attempt); });
    }
  }

  // The browser closed the database (its data cleared): what it holds now is read.
  function lost() {
    readAgain(null);
    if (channel) channel.postMessage({ names: null });
  }

  if (channel) channel.onmessage = (e) => { readAgain(e.data && Array.isArray(e.data.names) ? e.data.names : null); };

  // The database of the earlier versions, or null when there is none (then none is made).
  function openOld() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(OLD_DB);
      req.onupgradeneeded = () => req.transaction.abort();
      req.onsuccess = () => resolve(req.result);
      req.onerror = (e) => {
        e.preventDefault();
        if (req.error && req.error.name === 'AbortError') resolve(null);
        else reject(req.error);
      };
    });
  }

  // The files the earlier versions stored, as { name, bytes }, without their temporary files.
  function readOld(db) {
    return new Promise((resolve, reject) => {
      const files = [];
      if (!db.objectStoreNames.contains(OLD_STORE)) {
        resolve(files);
        return;
      }
      const tx = db.transaction(OLD_STORE, 'readonly');
      tx.objectStore(OLD_STORE).openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return;
        const name = String(cursor.key).startsWith(STORAGE + '/') ? String(cursor.key).slice(STORAGE.length + 1) : '';
        const entry = cursor.value;
        if (name && !name.includes('/') && !OLD_TEMPORARY.test(name) && entry && entry.contents) {
          const bytes = entry.contents instanceof Uint8Array ? entry.contents : Uint8Array.from(entry.contents);
          files.push({ name, bytes });
        }
        cursor.continue();
      };
      tx.oncomplete = () => resolve(files);
      tx.onabort = () => reject(tx.error);
    });
  }

  // Takes the earlier versions' files over, where no file of the name is stored yet,
  // then removes their database with its leftovers; kept when the copy fails.
  async function migrate() {
    const old = await openOld();
    if (!old) return;
    let files;
    try {
      files = await readOld(old);
    } finally {
      old.close();
    }
    const tx = await transaction('readwrite');
    const store = tx.objectStore(STORE);
    store.getAllKeys().onsuccess = (e) => {
      const have = new Set(e.target.result);
      for (const file of files) {
        if (!have.has(file.name)) store.put(file.bytes, file.name);
      }
    };
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onabort = () => reject(tx.error);
    });
    indexedDB.deleteDatabase(OLD_DB);
  }

  return {
    names() { return Array.from(stored).sort(); },

    // Reads the stored files into /patterns; resolves when they are there, or the
    // page said why not (a late read still fills them in).
    start() {
      FS.mkdir(STORAGE);
      const read = migrate()
        .catch((err) => {
          page().say('The files of the earlier page could not be taken over (' + reason(err) + ').');
        })
        .then(() => refresh(null));
      return within(read).catch((err) => {
        page().say('The stored files could not be read (' + reason(err) + ').');
      });
    },

    // The editor's save: the written temporary file `from` stored as `name`, then
    // renamed to it. 0 then; -1 when the browser did not store it, and the stored file
    // is as it was.
    async save(from, name) {
      const bytes = FS.readFile(from);
      const why = await put(name, bytes, () => place(name, bytes, from));
      if (!why) return 0;
      page().say(name + ' was not saved: ' + why + '.');
      return -1;
    },

    // A file copied in: the sentence that says how it went.
    async copyIn(name, bytes) {
      const why = await put(name, bytes, () => place(name, bytes, null));
      return why ? name + ' was not copied: ' + why + '.' : name + ' was copied in.';
    },
  };
})();
