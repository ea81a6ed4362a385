// The writable folder's durable copy in the browser: an IDBFS mount loaded
// once before the game starts and written back (FS.syncfs(false)) when the
// game asks, one write at a time. The page names the folder in its Module
// settings (`sablewickStorage: {folder, mode}`); the load runs before
// main() (a run dependency), so the game never sees the folder unloaded. What happens is queued as events that the
// engine takes once a frame and logs (engine/storage/StorageSync.cpp), so
// every line goes through the engine's own log.
//
// An emscripten library (--js-library). $SwSyncScheduler and
// $SwWatchTransactions take everything they touch as arguments, so the
// tests run them under node without a module.

var LibrarySwStorage = {
  // One write in flight; requests while it runs fold into one more after it.
  // `run(done)` starts a write and calls done(error or null) once.
  $SwSyncScheduler: function(run, onSettled) {
    var scheduler = {
      inFlight: false,
      again: false,
      disabled: false,
      request: function() {
        if (scheduler.disabled) return false;
        if (scheduler.inFlight) {
          scheduler.again = true;
          return true;
        }
        scheduler.start();
        return true;
      },
      start: function() {
        scheduler.inFlight = true;
        var settled = false;
        run(function(error) {
          if (settled) return;
          settled = true;
          scheduler.inFlight = false;
          onSettled(error || null);
          if (scheduler.again && !scheduler.disabled) {
            scheduler.again = false;
            scheduler.start();
          }
        });
      },
      busy: function() {
        return scheduler.inFlight || scheduler.again;
      },
    };
    return scheduler;
  },

  // IDBFS ends a write that fails in the browser's database in ways its
  // call-back does not always hear (an aborted transaction calls nothing;
  // a failed request reports no error and the rest commits). The mount's
  // database is watched instead: each read-write transaction asks
  // `owner()` for the write it belongs to ({failed(error), ended()}) and
  // reports its first error and its abort there. `full` makes each write
  // fail as a full disk does (a test's setting).
  $SwWatchTransactions: function(db, owner, full) {
    var open = db.transaction.bind(db);
    db.transaction = function(stores, mode) {
      var transaction = open(stores, mode);
      if (mode !== 'readwrite') return transaction;
      var write = owner();
      transaction.addEventListener('error', function(event) {
        write.failed(event.target && event.target.error);
      });
      transaction.addEventListener('abort', function() {
        write.failed(transaction.error || new Error('the transaction was aborted'));
        write.ended();
      });
      if (full) {
        var objectStore = transaction.objectStore.bind(transaction);
        transaction.objectStore = function(name) {
          var store = objectStore(name);
          store.put = function() {
            throw new DOMException('the test setting storage=full', 'QuotaExceededError');
          };
          return store;
        };
      }
      return transaction;
    };
  },

  $SwStorage__deps: ['$FS', '$IDBFS', '$SwSyncScheduler', '$SwWatchTransactions'],
  $SwStorage__postset: 'addOnPreRun(function() { SwStorage.preRun(); });',
  $SwStorage: {
    // 0 loading, 1 loaded (kept in IndexedDB), 2 in memory only
    state: 0,
    mount: null,
    scheduler: null,
    events: [],
    troubles: {},
    started: 0,
    current: null,
    // Asked for during the frame: the write starts when the next frame
    // does, once everything the frame changed (a file saved, a folder
    // removed) is in place.
    wanted: false,
    rewriting: false,
    // Folders below the mount that are never written back: the download's
    // temporary files.
    leftOut: [],
    // The longest a requested write holds the game's frames.
    holdLimitMs: 5000,
    // Beside the saves once the player has been told the browser may clear them.
    refusalMark: '.persistence-refused-told',
    // The longest a page waits for another page of the game to let go.
    lockWaitMs: 3000,

    event: function(level, text, trouble) {
      SwStorage.events.push({level: level, text: text, trouble: trouble || 0});
    },
    // Each kind of trouble is told once a page; kinds 1 to 3 are the
    // player's too (1 refused, 2 full, 3 not persistent).
    trouble: function(kind, text) {
      if (SwStorage.troubles[kind]) return;
      SwStorage.troubles[kind] = true;
      SwStorage.event('W', text, kind <= 3 ? kind : 0);
    },
    describe: function(error) {
      if (!error) return 'unknown error';
      var name = error.name || 'Error';
      return error.message ? name + ': ' + error.message : name;
    },
    isQuota: function(error) {
      return !!error && (error.name === 'QuotaExceededError' || error.code === 22);
    },
    // Without a database behind the folder, the game plays on in memory;
    // nothing is ever written back, so the copy in IndexedDB (if any) stays
    // as it was.
    refuse: function(why) {
      SwStorage.loaded(2);
      if (SwStorage.scheduler) SwStorage.scheduler.disabled = true;
      SwStorage.trouble(1, 'storage refused (' + why + '); this visit plays in memory and keeps nothing');
    },

    // Called before main(): holds the program's start until the load ends.
    preRun: function() {
      var settings = Module['sablewickStorage'];
      if (!settings || !settings.folder) return;
      addRunDependency('sablewick-storage');
      SwStorage.whenLoaded = function() {
        removeRunDependency('sablewick-storage');
      };
      SwStorage.load(String(settings.folder), String(settings.mode || ''));
    },
    whenLoaded: null,
    loaded: function(state) {
      if (SwStorage.state !== 0) return;
      SwStorage.state = state;
      if (SwStorage.whenLoaded) SwStorage.whenLoaded();
    },

    load: function(folder, mode) {
      folder = folder.replace(/(.)\/+$/, '$1');
      try {
        FS.mkdirTree(folder);
      } catch (e) {
        // there already
      }
      if (mode === 'refuse') return SwStorage.refuse('the test setting storage=refuse');
      if (typeof indexedDB === 'undefined' || !indexedDB) return SwStorage.refuse('no IndexedDB');
      // Two pages of the game would each write back their own copy over
      // the other's: the second waits a moment for the first to go (a
      // reload) and otherwise plays in memory.
      var locks = typeof navigator !== 'undefined' && navigator.locks;
      if (!locks || !locks.request) return SwStorage.mountAndLoad(folder, mode);
      var waiting = new AbortController();
      var timer = setTimeout(function() {
        waiting.abort();
      }, SwStorage.lockWaitMs);
      locks.request('sablewick-storage:' + folder, {signal: waiting.signal}, function() {
        clearTimeout(timer);
        SwStorage.mountAndLoad(folder, mode);
        // Held as long as the page lives.
        return new Promise(function() {});
      }).catch(function(error) {
        clearTimeout(timer);
        if (SwStorage.state !== 0) return;
        SwStorage.refuse(error && error.name === 'AbortError' ? 'another page of the game holds it' : SwStorage.describe(error));
      });
    },

    mountAndLoad: function(folder, mode) {
      try {
        SwStorage.mount = FS.mount(IDBFS, {}, folder).mount;
      } catch (e) {
        return SwStorage.refuse(SwStorage.describe(e));
      }
      var began = Date.now();
      var loaded = false;
      var finish = function(error) {
        if (loaded) return;
        loaded = true;
        // IDBFS reports some failures of opening its database as success:
        // the database it opened is the proof.
        var db = IDBFS.dbs[SwStorage.mount.mountpoint];
        if (error || !db) return SwStorage.refuse(error ? SwStorage.describe(error) : 'IndexedDB did not open');
        SwStorage.loaded(1);
        SwStorage.watch(db, mode === 'full');
        SwStorage.leaveOutOfSets();
        SwStorage.event('I', 'loaded ' + folder + ' in ' + (Date.now() - began) + ' ms');
        SwStorage.askPersistence(folder);
        SwStorage.flushWhenHidden();
      };
      try {
        FS.syncfs(true, finish);
      } catch (e) {
        finish(e);
      }
    },

    watch: function(db, full) {
      SwStorage.scheduler = SwSyncScheduler(SwStorage.write, SwStorage.settled);
      var none = {failed: function() {}, ended: function() {}};
      SwWatchTransactions(db, function() {
        return SwStorage.current || none;
      }, full);
    },

    isLeftOut: function(path) {
      return SwStorage.leftOut.some(function(folder) {
        return path === folder || path.indexOf(folder + '/') === 0;
      });
    },
    leaveOutOfSets: function() {
      var getLocalSet = IDBFS.getLocalSet;
      IDBFS.getLocalSet = function(mount, callback) {
        getLocalSet(mount, function(error, set) {
          if (!error) {
            Object.keys(set.entries).forEach(function(path) {
              if (SwStorage.isLeftOut(path)) delete set.entries[path];
            });
          }
          callback(error, set);
        });
      };
    },

    // A save or an unpack asked for a write.
    request: function() {
      if (!SwStorage.scheduler) return;
      // A hidden page runs no frames: start at once.
      if (typeof document !== 'undefined' && document.visibilityState === 'hidden') SwStorage.scheduler.request();
      else SwStorage.wanted = true;
    },

    write: function(done) {
      // FS.syncfs counts the writes in flight until IDBFS calls back, which
      // it never does for an aborted transaction (a full disk): the write
      // then ends here and takes itself off that count, or the next write
      // would start while the dead one still counts as running.
      var heard = false;
      var uncounted = false;
      var write = {
        error: null,
        failed: function(error) {
          if (!write.error) write.error = error || new Error('the write failed');
        },
        ended: function() {
          if (!heard && !uncounted) {
            uncounted = true;
            FS.syncFSRequests--;
          }
          done(write.error);
        },
      };
      SwStorage.current = write;
      SwStorage.started = Date.now();
      try {
        FS.syncfs(false, function(error) {
          heard = true;
          // Too late for a write already ended: FS has taken it off the
          // count once more.
          if (uncounted) FS.syncFSRequests++;
          done(error || write.error);
        });
      } catch (e) {
        done(e);
      }
    },

    settled: function(error) {
      SwStorage.current = null;
      var ms = Date.now() - SwStorage.started;
      var changed = error && (error.name === 'ErrnoError' || typeof error.errno === 'number');
      var again = changed && !SwStorage.rewriting;
      SwStorage.rewriting = again;
      if (!error) {
        SwStorage.event('I', 'synced in ' + ms + ' ms');
        return;
      }
      // A file removed while the write read the folder: no fault of the
      // storage; the next frame writes once more.
      if (again) {
        SwStorage.event('W', 'sync failed after ' + ms + ' ms: the folder changed under it (' + SwStorage.describe(error) + '); writing again');
        SwStorage.wanted = true;
        return;
      }
      // Kept in memory and tried again at the next save: what the database
      // holds already stays.
      if (SwStorage.isQuota(error)) {
        SwStorage.trouble(2, 'storage full (' + SwStorage.describe(error) + '); progress is kept in this page until a write succeeds');
      } else {
        SwStorage.trouble(1, 'storage refused a write (' + SwStorage.describe(error) + '); tried again at the next save');
      }
      SwStorage.event('W', 'sync failed after ' + ms + ' ms: ' + SwStorage.describe(error));
    },

    askPersistence: function(folder) {
      var refused = function(why) {
        // The player hears it once in this browser: it would refuse at
        // every visit. The mark is kept with the saves.
        var mark = folder + '/' + SwStorage.refusalMark;
        var told = FS.analyzePath(mark).exists;
        if (!told) {
          try {
            FS.writeFile(mark, '');
            SwStorage.request();
          } catch (e) {
            // told again next time
          }
        }
        SwStorage.trouble(told ? 5 : 3, why + '; it may clear the saves under pressure');
      };
      if (typeof navigator === 'undefined' || !navigator.storage || !navigator.storage.persist)
        return refused('the browser offers no persistent storage');
      navigator.storage.persist().then(function(granted) {
        if (granted) SwStorage.event('I', 'persistent storage granted');
        else refused('the browser refused persistent storage');
      }, function(error) {
        refused('persistent storage not granted (' + SwStorage.describe(error) + ')');
      });
    },

    // A hidden page may never come back (a closed tab, a killed browser).
    flushWhenHidden: function() {
      if (typeof document === 'undefined') return;
      var flush = function() {
        if (SwStorage.scheduler) SwStorage.scheduler.request();
      };
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') flush();
      });
      if (typeof window !== 'undefined') window.addEventListener('pagehide', flush);
    },

    // Once a frame, at its start: starts the write the last frame asked
    // for; true while a write runs, up to the hold limit.
    holding: function() {
      var scheduler = SwStorage.scheduler;
      if (scheduler && SwStorage.wanted) {
        SwStorage.wanted = false;
        scheduler.request();
      }
      if (!scheduler || !scheduler.busy()) return false;
      if (Date.now() - SwStorage.started < SwStorage.holdLimitMs) return true;
      SwStorage.trouble(4, 'a write has run for ' + (SwStorage.holdLimitMs / 1000) + ' s; the game goes on while it ends');
      return false;
    },
  },

  sw_storage_request__deps: ['$SwStorage'],
  sw_storage_request: function() {
    SwStorage.request();
  },

  sw_storage_leave_out__deps: ['$SwStorage'],
  sw_storage_leave_out: function(folder) {
    var path = UTF8ToString(folder).replace(/\/+$/, '');
    if (SwStorage.leftOut.indexOf(path) < 0) SwStorage.leftOut.push(path);
  },

  sw_storage_holding__deps: ['$SwStorage'],
  sw_storage_holding: function() {
    return SwStorage.holding() ? 1 : 0;
  },

  // The oldest event: its level letter's code (0 when there is none), its
  // text into `buffer` and its trouble kind into `trouble`.
  sw_storage_take_event__deps: ['$SwStorage'],
  sw_storage_take_event: function(buffer, size, trouble) {
    var event = SwStorage.events.shift();
    if (!event) return 0;
    stringToUTF8(event.text, buffer, size);
    HEAP32[trouble >> 2] = event.trouble;
    return event.level.charCodeAt(0);
  },
};

mergeInto(LibraryManager.library, LibrarySwStorage);
