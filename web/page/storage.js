// The page's stored files: each one a record of its own in IndexedDB, under its name,
// written in a transaction of its own, and copied into the editor's in-memory file
// system at /patterns, where the editor saves and loads. Every write ends within a few
// seconds, in a success or a reason; other tabs hear of each write and read it back.
// It knows no other script: what changes it tells through its onChange, which page.js
// sets. Emscripten's FS is a global of patedit.js, used only once that has loaded.
export const storage = (() => {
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

  // Whom this tells of each change (page.js sets it): `change` is one of
  //   { names }                the stored files of these names may have come, gone or changed;
  //   { message }              a sentence to show beside the list;
  //   { replacing, bytes }     /patterns is about to hold `bytes` as `replacing` (null:
  //                            no such file), written by anything but this tab's save;
  //   { saved }                this tab's editor stored its pattern as `saved`.
  const tell = (change) => api.onChange(change);

  // Why a write or read failed, as the end of a sentence.
  function reason(err) {
    if (!err || err.name === 'AbortError') return 'the browser gave it up';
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

  // Stores each of `files` ({ name, bytes }) in one transaction: null once IndexedDB
  // holds them all, else the error for which none was stored. `settle` runs when the transaction
  // commits, so that /patterns always follows IndexedDB. The time limit runs from the
  // transaction's start (a wait for the connection has a limit of its own); a
  // transaction that opens after its limit writes nothing, and one that is committing
  // when its limit runs out is waited for, so that no stored write is called failed.
  function put(files, settle) {
    return new Promise((resolve) => {
      let ended = false;
      let late = null;  // the limit of the moment: the connection's, then the transaction's
      const end = (why) => {
        if (ended) return;
        ended = true;
        clearTimeout(late);
        resolve(why);
      };
      // A connection that does not open in time is given up, for the next write to open anew.
      late = setTimeout(() => {
        drop();
        end(timeout());
      }, WAIT_MS);
      transaction('readwrite').then((tx) => {
        if (ended) return;  // given up already: nothing is put in it, so it commits nothing
        clearTimeout(late);
        const overdue = () => {
          drop();
          end(timeout());
        };
        late = setTimeout(() => {
          try {
            tx.abort();
          } catch (err) {
            // Already committing: its outcome decides, unless that never comes either
            // (a connection the browser closed under it).
            late = setTimeout(overdue, WAIT_MS);
            return;
          }
          overdue();
        }, WAIT_MS);
        tx.oncomplete = () => {
          try {
            settle();
            changed(files.map((f) => f.name));
          } finally {
            end(null);
          }
        };
        tx.onabort = () => end(tx.error || new DOMException('', 'AbortError'));
        const store = tx.objectStore(STORE);
        try {
          for (const f of files) store.put(f.bytes, f.name);
        } catch (err) {
          try {
            tx.abort();
          } catch (e) {
            // The put itself ended the transaction.
          }
          end(err);
        }
      }).catch(end);
    });
  }

  // put(), and for a write that failed without saying why (no answer, UnknownError),
  // the reason the browser gives a new connection: on a disk that has just filled, the
  // first write hangs or fails so, and the next open says QuotaExceededError.
  async function putAgain(files, settle) {
    const err = await put(files, settle);
    if (!err || (err.name !== 'TimeoutError' && err.name !== 'UnknownError')) return err;
    drop();
    try {
      await within(open());
    } catch (e) {
      if (e && e.name === 'QuotaExceededError') return e;
    }
    return err;
  }

  function pathOf(name) { return STORAGE + '/' + name; }

  // Makes /patterns hold `bytes` as `name`: the file `from` renamed there when it is
  // still there (the editor's save, with the mode the editor gave it), else written anew.
  function place(name, bytes, from) {
    if (!from) tell({ replacing: name, bytes });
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
    tell({ replacing: name, bytes: null });
    if (FS.analyzePath(pathOf(name)).exists) FS.unlink(pathOf(name));
    stored.delete(name);
  }

  // After a write of this tab: the list here, and the other tabs.
  function changed(names) {
    tell({ names });
    if (channel) channel.postMessage({ names });
  }

  // Reads `names` (every name when null) from IndexedDB and makes /patterns and the
  // list hold what it holds; names it no longer has are removed here too.
  async function refresh(names) {
    const tx = await within(transaction('readonly')).catch((err) => {
      drop();  // a connection that never opened is not waited for again
      throw err;
    });
    const store = tx.objectStore(STORE);
    const found = new Map();
    if (names) {
      for (const name of names) {
        store.get(name).onsuccess = (e) => { found.set(name, e.target.result); };
      }
    } else {
      // Both asked at once: a transaction answers its requests in order, and neither
      // waits for the other's round trip.
      let keys = [];
      store.getAllKeys().onsuccess = (e) => { keys = e.target.result; };
      store.getAll().onsuccess = (g) => {
        g.target.result.forEach((bytes, i) => found.set(keys[i], bytes));
      };
    }
    await within(new Promise((resolve, reject) => {
      // Applied in the transaction's own event, before any later write's.
      tx.oncomplete = () => {
        const before = names || Array.from(stored);
        for (const name of before) {
          if (found.get(name) === undefined) forget(name);
        }
        found.forEach((bytes, name) => {
          if (bytes !== undefined) place(name, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
        });
        tell({ names: names || before.concat(Array.from(found.keys())) });
        if (!names) filesKnown = true;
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
          tell({ message: 'The stored files could not be read again (' + reason(err) + ').' });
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
  // Where the browser lists its databases, one it does not list is not opened: opening
  // one that is not there, to find so, took Chromium as long as making one (30 ms).
  async function openOld() {
    if (typeof indexedDB.databases === 'function') {
      const listed = await indexedDB.databases().catch(() => null);
      if (listed && !listed.some((d) => d.name === OLD_DB)) return null;
    }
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
  async function migrate(old) {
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

  // Whether /patterns holds what IndexedDB held at a whole read (the start's, or one
  // after the site's data was cleared), and that read while it runs.
  let filesKnown = false;
  let reading = null;

  const api = {
    onChange(change) {},  // page.js's

    names() { return Array.from(stored).sort(); },
    has(name) { return stored.has(name); },

    // Reads the stored files into /patterns; resolves when they are there, or the
    // page said why not (a late read still fills them in, and says so).
    start() {
      FS.mkdir(STORAGE);
      // The stored files read while the earlier versions' database is looked for; where
      // there is one (once), read again after its files are taken over.
      const old = openOld();
      old.catch(() => {});  // said below, once the files are read
      reading = refresh(null).then(() => old
        .then((db) => db !== null && migrate(db).then(() => true))
        .catch((err) => {
          tell({ message: 'The files of the earlier page could not be taken over (' + reason(err) + ').' });
          return true;
        })
        .then((again) => again && refresh(null)));
      return within(reading).catch((err) => {
        // Read again on a connection of its own, for a first one that never answers:
        // the editor takes keys meanwhile, and a late answer fills the files in.
        drop();
        tell({ message: 'The stored files could not be read (' + reason(err) + ').' });
        reading = refresh(null).then(() => tell({ message: 'The stored files have been read.' }));
        reading.catch(() => {});
      });
    },

    // Resolves once the stored files are known (read whole), for a copy-in to tell a
    // stored name; rejects with why not when they cannot be read.
    async known() {
      if (filesKnown) return;
      try {
        await reading;
      } catch (err) {
        // Read again below.
      }
      if (!filesKnown) await refresh(null).catch((err) => { throw new Error(reason(err)); });
    },

    // The editor's save: the written temporary file `from` stored as `name`, then
    // renamed to it. 0 then; -1 when the browser did not store it, and the stored file
    // is as it was.
    async save(from, name) {
      const bytes = FS.readFile(from);
      const err = await putAgain([{ name, bytes }], () => place(name, bytes, from));
      if (!err) {
        tell({ saved: name });
        return 0;
      }
      tell({ message: name + ' was not saved: ' + reason(err) + '.' });
      return -1;
    },

    // Files copied in ({ name, bytes }), in one transaction: null once all are stored,
    // else why none was, as the end of a sentence.
    async copyIn(files) {
      const err = await putAgain(files, () => {
        for (const f of files) place(f.name, f.bytes, null);
      });
      return err ? reason(err) : null;
    },
  };
  // The connection asked for as this script runs, while the program downloads and
  // starts: the start's read then waits for no opening of its own.
  open().catch(() => {});
  return api;
})();
