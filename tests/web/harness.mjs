// The web tests' harness: the page served by scripts/serve-web.py on a free
// loopback port, Debian's Chromium driven by playwright-core, the page's
// console collected line by line, walkthrough scripts fed to the page.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const SITE = path.resolve(process.env.SW_WEB_SITE || path.join(ROOT, 'build-web', 'site'));
export const NATIVE_BUILD = path.resolve(process.env.SW_NATIVE_BUILD || path.join(ROOT, 'build'));
export const WALKTHROUGHS = path.join(ROOT, 'tests', 'walkthrough');
export const WEB_SCRIPTS = path.join(ROOT, 'tests', 'web');
const CHROMIUM = process.env.SW_CHROMIUM || '/usr/bin/chromium';

// The game's writable folder in the page's file system (IndexedDB behind it).
export const PAGE_WRITABLE = '/sablewick/';
// Where the scripts' @WORK@ and @SHOTS@ point in the page's file system.
export const PAGE_WORK = '/tmp';
export const PAGE_SHOTS = '/tmp';

export const SCRIPT_PASSED = /^I\/Web: script passed/;
export const SCRIPT_FAILED = /^E\/Web: script failed: (.*)/;
export const FIRST_FRAME = /^I\/Web: first frame/;

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A loopback port that nothing listens on: a resource server that is down.
export async function closedPortUrl() {
  return `http://127.0.0.1:${await freePort()}/zipgames/`;
}

// scripts/serve-web.py on a free port; resolves once it printed its address.
export async function startServer({ isolation = false, site = SITE } = {}) {
  if (!existsSync(path.join(site, 'index.html'))) {
    throw new Error(`no web build at ${site} (scripts/web-build.sh makes it)`);
  }
  const args = [path.join(ROOT, 'scripts', 'serve-web.py'), site, '--port', '0', '--no-cache', '--quiet'];
  if (isolation) args.push('--isolation');
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve-web.py printed no address in 10 s:\n${output}`)), 10000);
    const look = (chunk) => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:(\d+)\/?/);
      if (found) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${found[1]}/`);
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`serve-web.py exited ${code}:\n${output}`));
    });
  });
  return {
    url,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

function launchOptions() {
  const args = ['--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { executablePath: CHROMIUM, headless: true, args };
}

// The same page size for every test: the canvas at the frame's size, DPR 1.
function viewportFor(frame = '640x960') {
  const [width, height] = frame.split('x').map(Number);
  return { viewport: { width, height }, deviceScaleFactor: 1 };
}

// A browser: fresh (a throwaway profile) or on the given profile folder,
// which keeps IndexedDB across launches as a player's browser does.
export async function launch({ profile, frame } = {}) {
  const dir = profile || mkdtempSync(path.join(tmpdir(), 'sw-web-profile-'));
  const context = await chromium.launchPersistentContext(dir, { ...launchOptions(), ...viewportFor(frame) });
  return {
    context,
    profile: dir,
    close: async () => {
      await context.close();
      if (!profile) rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Persistent storage granted to the page's origin, as a browser does for
// a site its player uses (headless Chromium refuses it by default).
export async function grantPersistentStorage(browser, origin) {
  const page = browser.context.pages()[0] || await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  // The grant lasts while this session does: it is left open.
  await cdp.send('Browser.grantPermissions', { permissions: ['durableStorage'], origin: origin.replace(/\/$/, '') });
}

// Page settings for a phase's `#! args`: those the page has; any other
// flag is an error, not silently dropped.
export function settingsFromArgs(args) {
  const settings = {};
  for (let i = 0; i < args.length; i += 2) {
    const [flag, value] = [args[i], args[i + 1]];
    if (!['--weekday', '--frame', '--seed'].includes(flag)) throw new Error(`the page has no setting for ${flag}`);
    settings[flag.slice(2)] = value;
  }
  return settings;
}

// A walkthrough's phases (its includes in place), read by the driver's reader.
export function readWalkthrough(file) {
  // From the repository, so each line's origin reads as a path from there.
  const out = execFileSync('python3', [path.join(WEB_SCRIPTS, 'flatten.py'), path.resolve(file), PAGE_WORK, PAGE_SHOTS],
    { encoding: 'utf8', cwd: ROOT });
  return JSON.parse(out);
}

// One tab of the game: its console lines, a script fed to it, waits on
// the log, a shot of the canvas.
export class GamePage {
  constructor(page, origin) {
    this.page = page;
    this.origin = origin;
    this.lines = [];
    this.errors = [];
    this.requests = [];
    this.waiters = [];
    this.phase = null;
    page.on('console', (message) => this.add(message.text()));
    page.on('pageerror', (error) => this.fail(String(error)));
    page.on('crash', () => this.fail('the page crashed'));
    page.on('request', (request) => this.requests.push(request.url()));
  }

  // A new tab; init scripts run before the page's own on every load.
  static async open(browser, origin, { initScripts = [] } = {}) {
    const page = await browser.context.newPage();
    const game = new GamePage(page, origin);
    for (const script of initScripts) await page.addInitScript(script);
    return game;
  }

  // Serves the phase's script text at a path of the page's own origin.
  async feed(phase) {
    this.phase = phase;
    if (this.scriptUrl) await this.page.unroute(this.scriptUrl);
    const route = `${this.origin}web-test/${encodeURIComponent(phase.name)}`;
    await this.page.route(route, (r) => r.fulfill({ status: 200, contentType: 'text/plain', body: phase.text }));
    this.scriptUrl = route;
  }

  url(settings = {}) {
    const query = new URLSearchParams();
    if (this.scriptUrl) query.set('script', this.scriptUrl);
    for (const [key, value] of Object.entries(settings)) query.set(key, String(value));
    const text = query.toString();
    return `${this.origin}index.html${text ? `?${text}` : ''}`;
  }

  async goto(settings) {
    this.lines.length = 0;
    this.requests.length = 0;
    this.errors.length = 0;
    await this.page.goto(this.url(settings), { waitUntil: 'load' });
  }

  // A page error (the program aborting among them) ends every wait at once.
  fail(error) {
    this.errors.push(error);
    for (const waiter of [...this.waiters]) waiter(null);
  }

  add(line) {
    for (const text of line.split('\n')) {
      this.lines.push(text);
      for (const waiter of [...this.waiters]) waiter(text);
    }
  }

  // Resolves with the first console line (already seen or to come) that
  // matches; rejects on a failed script, a page error or the timeout.
  waitForLog(pattern, timeout = 30000, { since = 0 } = {}) {
    return new Promise((resolve, reject) => {
      const done = (fn, value) => {
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== check);
        fn(value);
      };
      const check = (line) => {
        const match = line !== null && line.match(pattern);
        if (match) return done(resolve, match);
        const failed = line !== null && line.match(SCRIPT_FAILED);
        if (failed && !String(pattern).includes('script failed')) {
          return done(reject, new Error(`the script failed: ${this.where(failed[1])}${failed[1]}\n${this.tail()}`));
        }
        if (this.errors.length) done(reject, new Error(`page error: ${this.errors.join('\n')}\n${this.tail()}`));
      };
      const timer = setTimeout(() => done(reject, new Error(
        `no console line matched ${pattern} in ${timeout / 1000} s\n${this.tail()}`)), timeout);
      this.waiters.push(check);
      for (const line of this.lines.slice(since)) {
        check(line);
        if (!this.waiters.includes(check)) return;
      }
      if (this.errors.length) check(null);
    });
  }

  // The walkthrough line a "line N: ..." failure stands for.
  where(failure) {
    const number = Number((failure.match(/^line (\d+):/) || [])[1]);
    const origin = this.phase && this.phase.origins[number - 1];
    return origin ? `failed at ${origin}: ` : '';
  }

  tail(count = 30) {
    return `--- last console lines:\n${this.lines.slice(-count).join('\n')}`;
  }

  count(text) {
    return this.lines.filter((line) => line.includes(text)).length;
  }

  // The save file's keys and values as the game sees them now, read out of
  // the page's file system with the sqlite3 client.
  async readSave() {
    const files = await this.page.evaluate((folder) => {
      const out = {};
      for (const name of ['UserDefault.sqlite', 'UserDefault.sqlite-wal']) {
        try {
          out[name] = Array.from(window.Module.FS.readFile(folder + name));
        } catch (error) {
          // no such file: a fresh store, or no WAL
        }
      }
      return out;
    }, PAGE_WRITABLE);
    if (!files['UserDefault.sqlite']) throw new Error(`the page has no ${PAGE_WRITABLE}UserDefault.sqlite`);
    const dir = mkdtempSync(path.join(tmpdir(), 'sw-web-save-'));
    try {
      for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(dir, name), Buffer.from(bytes));
      const rows = execFileSync('sqlite3', ['-separator', '\t', path.join(dir, 'UserDefault.sqlite'),
        'SELECT key, value FROM user_default;'], { encoding: 'utf8' });
      return new Map(rows.split('\n').filter(Boolean).map((row) => row.split('\t')));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }

  // The phase's `#! expect-log`, `#! expect-fetch` and `#! expect-save`
  // checks, on the console, the browser's own requests and the save file.
  async checkPhase(phase = this.phase) {
    const problems = [];
    if (phase.expectSaves.length) {
      const save = await this.readSave();
      for (const [key, value] of phase.expectSaves) {
        if (save.get(key) !== value) problems.push(`the save file holds ${key} = '${save.get(key)}', expected '${value}'`);
      }
    }
    for (const [count, text] of phase.expectLogs) {
      const found = this.count(text);
      if (found !== count) problems.push(`${found} console line(s) contain '${text}', expected ${count}`);
    }
    for (const [count, file] of phase.expectFetches) {
      const found = this.requests.filter((url) => path.basename(new URL(url).pathname) === file).length;
      if (found !== count) problems.push(`the page asked for ${file} ${found} time(s), expected ${count}`);
    }
    // Emscripten's own word that two write-backs of the storage ran at once.
    const overlapping = this.lines.filter((line) => line.includes('FS.syncfs operations in flight at once'));
    if (overlapping.length) problems.push(`write-backs of the storage overlapped: ${overlapping[0]}`);
    const missing = this.lines.filter((line) => line.includes('missing picture'));
    if (missing.length) problems.push(`missing pictures:\n  ${missing.join('\n  ')}`);
    if (problems.length) throw new Error(`${phase.name}: ${problems.join('\n')}`);
  }

  // Loads the page (again, in this tab) with the phase's script and
  // settings, waits for the script's end and checks the phase.
  async run(phase, { settings = {}, timeout = 600000, checks = true } = {}) {
    if (phase.saves.length) throw new Error(`${phase.name}: the page cannot be given save keys before a run`);
    if (phase.killWhen) throw new Error(`${phase.name}: a kill test; play untilKill(phase) and close the browser`);
    await this.feed(phase);
    await this.goto({ ...settingsFromArgs(phase.args), ...settings });
    await this.waitForLog(SCRIPT_PASSED, timeout);
    if (checks) await this.checkPhase();
  }

  async canvasShot(file) {
    const shot = await this.page.locator('canvas').first().screenshot({ animations: 'allow' });
    if (file) writeFileSync(file, shot);
    return shot;
  }

  close() {
    return this.page.close();
  }
}

// A kill-when phase for the page: its script up to the moment the desktop
// run is killed (the dump of the marker), so the page's "script passed"
// is that moment and the browser can be closed there.
export function untilKill(phase) {
  if (!phase.killWhen) return phase;
  const lines = phase.text.split('\n');
  const marker = `dump ${PAGE_WORK}/${phase.killWhen}`;
  const at = lines.findIndex((line) => line.trim() === marker);
  if (at < 0) throw new Error(`${phase.name}: no line '${marker}'`);
  return { ...phase, text: `${lines.slice(0, at).join('\n')}\n`, killWhen: null };
}

// Plays one walkthrough phase in a new tab and waits for its end.
export async function playPhase(browser, origin, phase, { settings = {}, timeout = 600000, initScripts } = {}) {
  const game = await GamePage.open(browser, origin, { initScripts });
  await game.run(phase, { settings, timeout });
  return game;
}
