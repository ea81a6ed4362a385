// The browser storage's write-back (engine/storage/StorageSync.js) with the
// file system and the database faked: writes never overlap and requests
// during one fold into one more; a write the database aborts or refuses
// fails; storage that is refused at the load is never written back (the
// copy in IndexedDB is not wiped by an empty folder); a full one is told
// once and tried again at the next request.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const {loadLibrary} = require('./library.js');

const file = path.join(__dirname, '../../engine/storage/StorageSync.js');

test('writes never overlap; requests during one fold into one more', () => {
  const {library} = loadLibrary(file);
  const pending = [];
  const settled = [];
  const scheduler = library.$SwSyncScheduler((done) => pending.push(done), (error) => settled.push(error));

  scheduler.request();
  assert.strictEqual(pending.length, 1);
  for (let i = 0; i < 5; i++) scheduler.request();
  assert.strictEqual(pending.length, 1, 'nothing starts while one runs');
  assert.ok(scheduler.busy());

  pending[0](null);
  pending[0](null);  // a second call-back of the same write changes nothing
  assert.strictEqual(pending.length, 2, 'the five requests made one more write');
  assert.deepStrictEqual(settled, [null]);

  pending[1](new Error('full'));
  assert.strictEqual(pending.length, 2);
  assert.strictEqual(settled[1].message, 'full');
  assert.ok(!scheduler.busy());

  scheduler.disabled = true;
  assert.strictEqual(scheduler.request(), false);
  assert.strictEqual(pending.length, 2);
});

// A database whose read-write transactions the test ends by hand.
function fakeDatabase() {
  const transactions = [];
  return {
    transactions,
    transaction(stores, mode) {
      const transaction = new EventTarget();
      transaction.mode = mode;
      transaction.error = null;
      transaction.objectStore = () => ({put: () => ({})});
      transactions.push(transaction);
      return transaction;
    },
  };
}

test('an aborted or failing transaction is reported to the write it belongs to', () => {
  const {library} = loadLibrary(file);
  const db = fakeDatabase();
  const heard = [];
  let owner = 'first';
  library.$SwWatchTransactions(db, () => {
    const name = owner;
    return {failed: (error) => heard.push(`${name} failed: ${error.name}`), ended: () => heard.push(`${name} ended`)};
  }, false);

  db.transaction(['FILE_DATA'], 'readonly').dispatchEvent(new Event('abort'));
  assert.deepStrictEqual(heard, [], 'reads are not watched');

  const first = db.transaction(['FILE_DATA'], 'readwrite');
  owner = 'second';
  const request = new Event('error');
  Object.defineProperty(request, 'target', {value: {error: new DOMException('x', 'ConstraintError')}});
  first.dispatchEvent(request);
  first.error = new DOMException('no room', 'QuotaExceededError');
  first.dispatchEvent(new Event('abort'));
  assert.deepStrictEqual(heard, ['first failed: ConstraintError', 'first failed: QuotaExceededError', 'first ended']);
});

test('the full setting makes every write fail as a full disk does', () => {
  const {library} = loadLibrary(file);
  const db = fakeDatabase();
  library.$SwWatchTransactions(db, () => ({failed() {}, ended() {}}), true);
  const store = db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
  assert.throws(() => store.put({}, '/sablewick/x'), {name: 'QuotaExceededError'});
  assert.doesNotThrow(() => db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').put({}, 'x'));
});

// The storage over a fake FS whose syncfs the test answers by hand.
function storage({indexedDB = {}, loadError = null, opens = true, navigator = undefined, Module = {}} = {}) {
  const dependencies = [];
  const syncs = [];
  const files = new Set();
  const FS = {
    files,
    analyzePath: (path) => ({exists: files.has(path)}),
    writeFile: (path) => files.add(path),
    mkdirTree() {},
    mount: (type, options, folder) => ({mount: {mountpoint: folder}}),
    syncfs(populate, callback) {
      if (populate) {
        if (opens) IDBFS.dbs['/sablewick'] = fakeDatabase();
        return callback(loadError);
      }
        // As Emscripten's FS counts the writes in flight.
      FS.syncFSRequests++;
      syncs.push((error) => {
        FS.syncFSRequests--;
        callback(error);
      });
    },
    syncFSRequests: 0,
  };
  const IDBFS = {
    dbs: {},
    getLocalSet: (mount, callback) => callback(null, {type: 'local', entries: Object.fromEntries(
        ['/sablewick/UserDefault.sqlite', '/sablewick/temp', '/sablewick/temp/a.zip', '/sablewick/temporal']
            .map((path) => [path, {}]))}),
  };
  const {context} = loadLibrary(file, {
    FS, IDBFS, indexedDB, navigator, AbortController, Module,
    addRunDependency: (name) => dependencies.push('+' + name),
    removeRunDependency: (name) => dependencies.push('-' + name),
  });
  const s = context.SwStorage;
  return {s, syncs, IDBFS, FS, dependencies, lines: () => Array.from(s.events.splice(0), (e) => `${e.level}${e.trouble} ${e.text}`)};
}

const refusals = [
  ['no IndexedDB', {indexedDB: null}, '', /no IndexedDB/],
  ['the load failing', {loadError: new DOMException('denied', 'SecurityError')}, '', /SecurityError: denied/],
  ['a database that never opened', {opens: false}, '', /IndexedDB did not open/],
  ['the refuse setting', {}, 'refuse', /storage=refuse/],
];
for (const [name, fakes, mode, says] of refusals) {
  test(`${name}: in memory only, told once, never written back`, () => {
    const {s, syncs, lines} = storage(fakes);
    s.load('/sablewick', mode);
    assert.strictEqual(s.state, 2);
    const told = lines();
    assert.strictEqual(told.length, 1, told.join('\n'));
    assert.match(told[0], /^W1 storage refused/);
    assert.match(told[0], says);
    s.scheduler && s.scheduler.request();
    assert.strictEqual(syncs.length, 0, 'an empty folder never replaces what the database holds');
    assert.strictEqual(s.holding(), false);
  });
}

test('a full storage is told once and tried again at the next request', () => {
  const {s, syncs, lines} = storage();
  s.load('/sablewick', '');
  assert.strictEqual(s.state, 1);
  assert.match(lines()[0], /^I0 loaded \/sablewick/);

  const full = new DOMException('no room', 'QuotaExceededError');
  for (let attempt = 0; attempt < 2; attempt++) {
    s.request();
    assert.strictEqual(syncs.length, attempt, 'nothing starts inside the frame that saved');
    assert.strictEqual(s.holding(), true, 'the next frame starts the write and waits for it');
    syncs.at(-1)(full);
    assert.strictEqual(s.holding(), false);
  }
  assert.strictEqual(syncs.length, 2);
  const told = lines();
  assert.strictEqual(told.filter((line) => line.startsWith('W2 storage full')).length, 1, told.join('\n'));
  assert.strictEqual(told.filter((line) => line.startsWith('W0 sync failed')).length, 2, told.join('\n'));

  s.scheduler.request();
  syncs.at(-1)(null);
  assert.match(lines().at(-1), /^I0 synced in \d+ ms/);
});

// IDBFS never calls back for a transaction the disk aborts: the write
// ends on the abort and no longer counts in flight when the next starts.
test('a write aborted by a full disk leaves no write counted in flight, even if IDBFS calls back later', () => {
  const {s, syncs, FS} = storage();
  s.load('/sablewick', '');
  const full = new DOMException('no room', 'QuotaExceededError');
  s.request();
  s.holding();
  assert.strictEqual(FS.syncFSRequests, 1);
  s.current.failed(full);
  s.current.ended();
  assert.strictEqual(s.holding(), false);
  assert.strictEqual(FS.syncFSRequests, 0, 'the aborted write is off the count');

  s.request();
  s.holding();
  assert.strictEqual(FS.syncFSRequests, 1, 'the next write alone');
  syncs[0](full);  // a late call-back of the aborted one
  assert.strictEqual(FS.syncFSRequests, 1, 'still the next write alone');
  syncs[1](null);
  assert.strictEqual(FS.syncFSRequests, 0);
});

test('a write that never ends holds the game no longer than the limit', () => {
  const {s, syncs, lines} = storage();
  s.load('/sablewick', '');
  s.scheduler.request();
  s.started -= s.holdLimitMs;
  assert.strictEqual(s.holding(), false);
  s.scheduler.request();
  assert.strictEqual(syncs.length, 1, 'still no second write beside it');
  assert.ok(lines().some((line) => /^W0 a write has run for 5 s/.test(line)));
});

test('a second page of the game waits for the first and, not let in, plays in memory', async () => {
  // Web Locks as the browser keeps them: one holder, the rest queued.
  let held = false;
  const queue = [];
  const locks = {
    request(name, options, callback) {
      return new Promise((resolve, reject) => {
        const grant = () => {
          held = true;
          resolve(callback({name}));
        };
        if (!held) return grant();
        queue.push(grant);
        options.signal.addEventListener('abort', () => {
          queue.splice(queue.indexOf(grant), 1);
          reject(new DOMException('gave up', 'AbortError'));
        });
      });
    },
  };
  const first = storage({navigator: {locks}});
  first.s.load('/sablewick', '');
  assert.strictEqual(first.s.state, 1);

  const second = storage({navigator: {locks}});
  second.s.lockWaitMs = 50;
  second.s.load('/sablewick', '');
  assert.strictEqual(second.s.state, 0, 'it waits');
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.strictEqual(second.s.state, 2);
  assert.match(second.lines()[0], /^W1 storage refused \(another page of the game holds it\)/);

  const reloaded = storage({navigator: {locks}});
  reloaded.s.load('/sablewick', '');
  queue.shift()();  // the first page goes
  assert.strictEqual(reloaded.s.state, 1, 'a reload gets in once the old page has gone');
});

test('a save and the removal of a folder in one frame make one write, after both', () => {
  const {s, syncs} = storage();
  s.load('/sablewick', '');
  s.request();
  s.request();
  assert.strictEqual(syncs.length, 0);
  assert.strictEqual(s.holding(), true);
  assert.strictEqual(s.holding(), true);
  assert.strictEqual(syncs.length, 1);
});

test('a folder changed under a write is written once more, then it counts as refused', () => {
  const {s, syncs, lines} = storage();
  s.load('/sablewick', '');
  lines();
  const gone = Object.assign(new Error('FS error'), {name: 'ErrnoError', errno: 44});
  s.request();
  s.holding();
  syncs.at(-1)(gone);
  assert.strictEqual(s.holding(), true, 'the next frame writes again');
  syncs.at(-1)(gone);
  assert.strictEqual(s.holding(), false);
  assert.strictEqual(syncs.length, 2);
  const told = lines();
  assert.match(told[0], /^W0 sync failed .*the folder changed under it/);
  assert.ok(told.some((line) => line.startsWith('W1 storage refused a write')), told.join('\n'));
});

test('a folder left out is neither written back nor loaded', () => {
  const {s, IDBFS} = storage();
  s.leftOut.push('/sablewick/temp');
  s.load('/sablewick', '');
  let entries;
  IDBFS.getLocalSet({mountpoint: '/sablewick'}, (error, set) => (entries = Object.keys(set.entries)));
  assert.deepStrictEqual(entries, ['/sablewick/UserDefault.sqlite', '/sablewick/temporal']);
});

test('the page settings load the folder before main() runs, refused or not', () => {
  for (const [fakes, state] of [[{}, 1], [{indexedDB: null}, 2]]) {
    const {s, dependencies} = storage({...fakes, Module: {sablewickStorage: {folder: '/sablewick/', mode: ''}}});
    s.preRun();
    assert.strictEqual(s.state, state);
    assert.deepStrictEqual(dependencies, ['+sablewick-storage', '-sablewick-storage']);
  }
  const without = storage();
  without.s.preRun();
  assert.strictEqual(without.s.state, 0, 'a page that names no folder loads none');
  assert.deepStrictEqual(without.dependencies, []);
});

test('a browser that refuses persistent storage is told to the player once, and logged at every visit', async () => {
  const refuses = {storage: {persist: async () => false}};
  const first = storage({navigator: refuses});
  first.s.load('/sablewick', '');
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepStrictEqual(first.lines().slice(1), ['W3 the browser refused persistent storage; it may clear the saves under pressure']);

  const next = storage({navigator: refuses});
  for (const mark of first.FS.files) next.FS.files.add(mark);  // what the write-back kept
  next.s.load('/sablewick', '');
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepStrictEqual(next.lines().slice(1), ['W0 the browser refused persistent storage; it may clear the saves under pressure']);
});
