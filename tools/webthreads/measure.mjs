// Measures one browser build's site in headless Chromium on loopback, one
// JSON record on stdout (tools/webthreads/README.md):
//   first-frame   ms from navigation to "I/Web: first frame"
//   monday        ms from navigation to Monday's first line (the title's
//                 start button, Monday's button, the download and unpack,
//                 the chapter picture), played by a short script
//   frame         ms of each frame the page draws: on the way to Monday
//                 (where pictures are decoded) and in Monday's first line,
//                 untouched, for a few seconds after
//   memory        the program's memory (bytes) once Monday is on screen,
//                 and how many of the page's workers run a thread
// Each round is a fresh browser and a fresh profile.
//
//   node tools/webthreads/measure.mjs --site build-web/site [--isolation] [--rounds 5]
//   node tools/webthreads/measure.mjs --site build-web-threads/site --unisolated
// --unisolated serves a page without the isolation headers and reports
// what it shows and logs instead of measuring.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { pathToFileURL } from 'node:url';
import { frameTimerScript } from '../../tests/web/frame_timer.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const { values } = parseArgs({
  options: {
    site: { type: 'string' },
    isolation: { type: 'boolean', default: false },
    unisolated: { type: 'boolean', default: false },
    rounds: { type: 'string', default: '5' },
    seconds: { type: 'string', default: '5' },
    playwright: { type: 'string', default: process.env.SW_PLAYWRIGHT || 'tests/web/node_modules/playwright-core' },
  },
});
if (!values.site) throw new Error('usage: measure.mjs --site SITE [--isolation | --unisolated] [--rounds N]');
const { chromium } = await import(pathToFileURL(path.resolve(values.playwright, 'index.mjs')).href);

// Monday's first line from the title, as tests/walkthrough/title_to_monday.part
// plays it (the page's driver takes no includes).
const MONDAY_SCRIPT = 'waitfor 10/17 30\ntap 10/17\nwaitfor @main_select_btn_mon.png 30\n' +
  'tap @main_select_btn_mon.png\nwaitfor 2/10/9 120\n';

// Stamps log lines with the page's clock; TIME_FRAMES times each frame.
const INSTRUMENT = `(() => {
  window.__stamps = {};
  const log = console.log.bind(console);
  console.log = (...args) => {
    const line = String(args[0]);
    for (const key of ['I/Web: first frame', 'I/Web: script passed'])
      if (line.startsWith(key) && !(key in window.__stamps)) window.__stamps[key] = performance.now();
    log(...args);
  };
})();`;
const TIME_FRAMES = frameTimerScript();

function serve(site, isolation) {
  const args = [path.join(ROOT, 'scripts/serve-web.py'), site, '--port', '0', '--no-cache', '--quiet'];
  if (isolation) args.push('--isolation');
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ url: m[1], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`serve-web.py exited ${code}`)));
  });
}

async function withPage(fn) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-measure-'));
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args, viewport: { width: 640, height: 960 },
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
    await page.addInitScript(INSTRUMENT);
    await page.addInitScript(TIME_FRAMES);
    return await fn(page, lines);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function waitForStamp(page, key, ms) {
  await page.waitForFunction((k) => k in window.__stamps, key, { timeout: ms, polling: 50 });
  return page.evaluate((k) => window.__stamps[k], key);
}

async function round(url) {
  return withPage(async (page, lines) => {
    await page.goto(`${url}index.html?weekday=6&seed=7&script=measure-monday.script`);
    const first = await waitForStamp(page, 'I/Web: first frame', 60000);
    const monday = await waitForStamp(page, 'I/Web: script passed', 180000);
    await new Promise((r) => setTimeout(r, Number(values.seconds) * 1000));
    const all = await page.evaluate(() => window.__frames);
    // Frames on the way (the pictures decoded for the stage select and the
    // day), and frames in Monday's first line once it is there.
    const way = all.filter(({ start }) => start < monday).map(({ ms }) => ms);
    const frames = all.filter(({ start }) => start > monday).map(({ ms }) => ms);
    // The program's globals (the build is no module): its memory, and the
    // workers that ran a thread (none without threads).
    const { memory, workers } = await page.evaluate(() => ({
      memory: typeof wasmMemory === 'undefined' ? null : wasmMemory.buffer.byteLength,
      workers: typeof PThread === 'undefined' ? 0 : PThread.runningWorkers.length,
    }));
    const failed = lines.filter((l) => l.startsWith('E/'));
    if (failed.length) throw new Error(failed.join('\n'));
    return { first, monday, way, frames, memory, workers };
  });
}

async function unisolated(url) {
  return withPage(async (page, lines) => {
    await page.goto(`${url}index.html`);
    await new Promise((r) => setTimeout(r, 10000));
    const shown = await page.evaluate(() => {
      const message = document.getElementById('message');
      return { message: message && !message.hidden ? message.textContent : null,
               crossOriginIsolated: window.crossOriginIsolated,
               sharedArrayBuffer: typeof SharedArrayBuffer };
    });
    await page.screenshot({ path: path.join(os.tmpdir(), 'sw-unisolated.png') });
    return { ...shown, log: lines.slice(0, 20), screenshot: path.join(os.tmpdir(), 'sw-unisolated.png') };
  });
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

fs.writeFileSync(path.join(values.site, 'measure-monday.script'), MONDAY_SCRIPT);
const server = await serve(values.site, values.isolation);
try {
  if (values.unisolated) {
    console.log(JSON.stringify(await unisolated(server.url), null, 1));
  } else {
    const rounds = [];
    for (let i = 0; i < Number(values.rounds); i++) rounds.push(await round(server.url));
    const frames = rounds.flatMap((r) => r.frames);
    const way = rounds.flatMap((r) => r.way);
    console.log(JSON.stringify({
      site: values.site,
      firstFrameMs: rounds.map((r) => Math.round(r.first)),
      mondayMs: rounds.map((r) => Math.round(r.monday)),
      medianFirstFrameMs: Math.round(median(rounds.map((r) => r.first))),
      medianMondayMs: Math.round(median(rounds.map((r) => r.monday))),
      frames: frames.length,
      medianFrameMs: Number(median(frames).toFixed(2)),
      p90FrameMs: Number([...frames].sort((a, b) => a - b)[Math.floor(frames.length * 0.9)].toFixed(2)),
      wayFrames: way.length,
      wayMedianFrameMs: Number(median(way).toFixed(2)),
      wayLongestFrameMs: rounds.map((r) => Math.round(Math.max(...r.way))),
      wayFramesOver50Ms: rounds.map((r) => r.way.filter((ms) => ms > 50).length),
      memoryBytes: rounds.map((r) => r.memory),
      threadsRunning: rounds.map((r) => r.workers),
    }));
  }
} finally {
  server.stop();
  fs.rmSync(path.join(values.site, 'measure-monday.script'), { force: true });
}
