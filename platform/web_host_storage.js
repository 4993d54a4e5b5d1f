// The page's pool files in the browser (linked in front of the program):
// a folder of the in-memory file system, read from IndexedDB before the pond
// starts and written back file by file as the program changes them.
//
// A page that is going away gets no more turns, and the browser drops an
// IndexedDB write still in flight at that moment (a fresh pond, reloaded,
// came back empty now and then). So the files changed since the last write
// that completed are also copied into localStorage, whose writes are kept at
// once; the next start puts them back and writes them on to IndexedDB.
//
// Only the files this page itself changed are ever written or deleted: a
// page that did not change a file never puts its older copy over another
// tab's.
var tidemarlStorage = (function () {
  var PENDING = "tidemarl-pending:";
  var folder = null;
  var db = null;
  // Each file's change time (ms) as IndexedDB holds it, as far as this page knows.
  var kept = {};
  var writing = false;
  var again = false;

  function warn(what, error) {
    console.warn("Tidemarl: " + what + ":", error);
  }

  // The folder's regular files: path -> change time in ms.
  function files() {
    var out = {};
    FS.readdir(folder).forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = folder + "/" + name;
      try {
        var stat = FS.stat(path);
        if (FS.isFile(stat.mode)) out[path] = stat.mtime.getTime();
      } catch (error) {
        // Gone meanwhile: as if never there.
      }
    });
    return out;
  }

  function changes() {
    var now = files();
    var changed = Object.keys(now).filter(function (path) { return kept[path] !== now[path]; });
    var gone = Object.keys(kept).filter(function (path) { return !(path in now); });
    return { now: now, changed: changed, gone: gone };
  }

  // localStorage, or null where the browser refuses it (some private modes).
  function local() {
    try {
      return window.localStorage;
    } catch (error) {
      return null;
    }
  }

  function pendingKeys() {
    var keys = [];
    var localStorage = local();
    for (var i = 0; localStorage && i < localStorage.length; i++) {
      var key = localStorage.key(i);
      if (key && key.indexOf(PENDING + folder + "/") === 0) keys.push(key);
    }
    return keys;
  }

  function toText(bytes) {
    var parts = [];
    for (var at = 0; at < bytes.length; at += 8192) {
      parts.push(String.fromCharCode.apply(null, bytes.subarray(at, at + 8192)));
    }
    return parts.join("");
  }

  function fromText(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // Copies left by a page that went away go back into the folder; they are
  // newer than what IndexedDB holds. Returns how many.
  function restorePending() {
    var restored = 0;
    try {
      pendingKeys().forEach(function (key) {
        FS.writeFile(key.substring(PENDING.length), fromText(local().getItem(key)));
        restored += 1;
      });
    } catch (error) {
      warn("could not put back the copies of the last session", error);
    }
    return restored;
  }

  // Writes the changed files to IndexedDB in one transaction; then, once it
  // is complete, their copies in localStorage are no longer needed.
  function writeBack(atOnce, done) {
    var found = changes();
    if (!db || (found.changed.length === 0 && found.gone.length === 0)) return done();
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      found.changed.forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (error, entry) {
          if (!error) store.put(entry, path);
        });
      });
      found.gone.forEach(function (path) { store.delete(path); });
    } catch (error) {
      warn("could not keep the ponds in the browser", error);
      return done();
    }
    transaction.oncomplete = function () {
      found.changed.forEach(function (path) { kept[path] = found.now[path]; });
      found.gone.forEach(function (path) { delete kept[path]; });
      var localStorage = local();
      if (localStorage) found.changed.concat(found.gone).forEach(function (path) { localStorage.removeItem(PENDING + path); });
      done();
    };
    transaction.onabort = function () {
      warn("could not keep the ponds in the browser", transaction.error);
      done();
    };
    // Without an explicit commit the transaction waits for the page's next
    // turn, which a page being unloaded never has.
    if (atOnce && transaction.commit) transaction.commit();
  }

  return {
    // Mounts the folder, reads in what the browser keeps for it, then calls
    // ready(how many files came back from the last session's copies).
    mount: function (name, ready) {
      folder = name;
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      FS.syncfs(true, function (error) {
        if (error) warn("the browser keeps no ponds here", error);
        IDBFS.getDB(folder, function (error, opened) {
          db = error ? null : opened;
          kept = files();
          ready(restorePending());
        });
      });
    },

    // One write-back at a time; changes made meanwhile go in the next.
    write: function (done) {
      if (writing) {
        again = true;
        return;
      }
      writing = true;
      writeBack(false, function () {
        writing = false;
        if (again) {
          again = false;
          tidemarlStorage.write(done);
        } else if (done) {
          done();
        }
      });
    },

    // For a page going away: the changed files into localStorage, then one
    // IndexedDB write started before the handler returns.
    writeAtOnce: function () {
      var localStorage = local();
      if (!folder) return;
      if (localStorage) changes().changed.forEach(function (path) {
        try {
          localStorage.setItem(PENDING + path, toText(FS.readFile(path)));
        } catch (error) {
          // No room: an older copy must not come back in its place.
          localStorage.removeItem(PENDING + path);
          warn("could not keep a copy of " + path, error);
        }
      });
      writeBack(true, function () {});
    },
  };
})();
