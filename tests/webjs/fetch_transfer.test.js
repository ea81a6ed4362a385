// The browser download's transfer ($SwFetchTransfer) against a real HTTP
// server on loopback: a good body streamed chunk by chunk, an error page,
// a body cut short, a server that is down, a slow and a stalled body, and
// credentials that reach the server but never the log.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const http = require('node:http');
const path = require('node:path');
const {loadLibrary} = require('./library.js');

const {library} = loadLibrary(path.join(__dirname, '../../src/download/FileDownloadWeb.js'));
const transfer = library.$SwFetchTransfer;

let server;
let base;
// The test of a route may hold its body until the client has written.
let firstWrite = null;

const routes = {
  '/good': (request, response) => {
    response.writeHead(200, {'Content-Length': '6000'});
    response.write(Buffer.alloc(3000, 1));
    // The rest only once the first part is in the file: the body is
    // written as it arrives, not held to the end.
    firstWrite.then(() => response.end(Buffer.alloc(3000, 2)));
  },
  '/missing': (request, response) => {
    response.writeHead(404, {'Content-Type': 'text/plain'});
    response.end('no such archive');
  },
  '/cut': (request, response) => {
    response.writeHead(200, {'Content-Length': '10000'});
    response.write(Buffer.alloc(4000, 7), () => setTimeout(() => response.socket.destroy(), 50));
  },
  '/slow': (request, response) => {
    response.writeHead(200, {'Content-Length': '100000'});
    const timer = setInterval(() => response.write(Buffer.alloc(20, 3)), 100);
    response.on('close', () => clearInterval(timer));
  },
  '/stalled': (request, response) => {
    response.writeHead(200, {'Content-Length': '100000'});
    response.flushHeaders();
  },
  '/private': (request, response) => {
    const expected = 'Basic ' + Buffer.from('ann:s3cret').toString('base64');
    response.writeHead(request.headers.authorization === expected ? 200 : 401);
    response.end(request.headers.authorization === expected ? 'welcome' : 'who are you');
  },
  '/moved': (request, response) => {
    response.writeHead(302, {Location: '/good'});
    response.end();
  },
};

test.before(async () => {
  server = http.createServer((request, response) => (routes[request.url] || routes['/missing'])(request, response));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
});
test.after(() => {
  server.closeAllConnections();
  server.close();
});

// Runs one transfer; resolves with what it wrote, reported and logged.
function run(url, options = {}) {
  return new Promise((resolve) => {
    const outcome = {chunks: [], progress: [], log: [], closed: false};
    let wrote;
    firstWrite = new Promise((r) => (wrote = r));
    transfer({url, user: '', password: '', lowSpeedLimit: 1000, lowSpeedTime: 10, ...options}, {
      fetch, AbortController, base,
      now: Date.now, setInterval, clearInterval,
      open: options.open || (() => ({})),
      write: (file, chunk) => {
        outcome.chunks.push(Buffer.from(chunk));
        wrote();
      },
      close: () => (outcome.closed = true),
      progress: (received) => outcome.progress.push(received),
      log: (level, text) => outcome.log.push(`${level} ${text}`),
      done: (ok, text) => {
        outcome.ok = ok;
        outcome.text = text;
        outcome.body = Buffer.concat(outcome.chunks);
        resolve(outcome);
      },
    });
  });
}

test('a good body is written chunk by chunk as it arrives', async () => {
  const outcome = await run(base + '/good');
  assert.strictEqual(outcome.ok, true, outcome.text);
  assert.ok(outcome.chunks.length >= 2, 'more than one write');
  assert.deepStrictEqual(outcome.body, Buffer.concat([Buffer.alloc(3000, 1), Buffer.alloc(3000, 2)]));
  assert.strictEqual(outcome.progress.at(-1), 6000);
  assert.deepStrictEqual(outcome.progress, [...outcome.progress].sort((a, b) => a - b));
  assert.ok(outcome.closed);
});

const failures = [
  // name, address, options, what the failure says
  ['a body cut short', '/cut', {}, /download of .*\/cut failed/],
  ['a server that is down', 'http://127.0.0.1:9/x.zip', {}, /download of http:\/\/127\.0\.0\.1:9\/x\.zip failed/],
  ['a body slower than the limit', '/slow', {lowSpeedTime: 1}, /slower than 1000 bytes\/s for 1 s/],
  ['a body that stops', '/stalled', {lowSpeedTime: 1}, /slower than 1000 bytes\/s for 1 s/],
  ['a file that cannot be opened', '/good', {open: () => { throw new Error('read-only'); }}, /cannot open the file for writing: read-only/],
];
for (const [name, route, options, says] of failures) {
  test(`${name} fails`, {timeout: 10000}, async () => {
    const outcome = await run(route.startsWith('http') ? route : base + route, options);
    assert.strictEqual(outcome.ok, false);
    assert.match(outcome.text, says);
  });
}

test('a slow body that meets the limit goes on', async () => {
  // 200 bytes a second against a limit of 100 for one second.
  routes['/steady'] = (request, response) => {
    response.writeHead(200, {'Content-Length': '400'});
    let sent = 0;
    const timer = setInterval(() => {
      response.write(Buffer.alloc(20, 5));
      if ((sent += 20) === 400) {
        clearInterval(timer);
        response.end();
      }
    }, 100);
  };
  const outcome = await run(base + '/steady', {lowSpeedLimit: 100, lowSpeedTime: 1});
  assert.strictEqual(outcome.ok, true, outcome.text);
  assert.strictEqual(outcome.body.length, 400);
});

test('an error page is kept as the body, with a warning, as on the desktop', async () => {
  const outcome = await run(base + '/missing');
  assert.strictEqual(outcome.ok, true);
  assert.strictEqual(outcome.body.toString(), 'no such archive');
  assert.ok(outcome.log.some((line) => /^W .*answered HTTP 404/.test(line)), outcome.log.join('\n'));
});

test('a redirect is not followed', async () => {
  const outcome = await run(base + '/moved');
  assert.strictEqual(outcome.body.length, 0);
  assert.ok(outcome.log.some((line) => /^W .*redirect, not followed/.test(line)), outcome.log.join('\n'));
});

test('credentials reach the server, from the arguments or the address, and never the log', async () => {
  const given = await run(base + '/private', {user: 'ann', password: 's3cret'});
  assert.strictEqual(given.body.toString(), 'welcome');
  const inAddress = await run(base.replace('//', '//ann:s3cret@') + '/private');
  assert.strictEqual(inAddress.body.toString(), 'welcome');
  const cut = await run(base.replace('//', '//ann:s3cret@') + '/cut');
  for (const outcome of [given, inAddress, cut])
    assert.ok(![...outcome.log, outcome.text].some((line) => line.includes('s3cret')), outcome.log.join('\n'));
});
