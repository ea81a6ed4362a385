// The page's canvas against the desktop's headless frames at the same
// moments of the same script: the title, a dialogue, a room, a result.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { difference, readPng } from './imagediff.mjs';
import {
  GamePage, grantPersistentStorage, launch, NATIVE_BUILD, PAGE_SHOTS, readWalkthrough, ROOT, SCRIPT_PASSED, settingsFromArgs, startServer,
  WEB_SCRIPTS,
} from './harness.mjs';

// The renderers differ (SDL's software renderer on the desktop, WebGL in
// the page) in blending and in rounding a picture's edge to a pixel; text
// is drawn by the same FreeType from the same glyphs. Measured here: mean
// 0.1 to 1.2 per channel, at most 0.13 % of pixels off by more than 24 with
// the one-pixel allowance. A notice over the frame, a missing hot spot
// (60 x 60 would be 0.6 %) or the frame moved by three pixels (1.9 %) is
// well outside this.
export const TOLERANCE = { mean: 2.0, off: 24, offShare: 0.003 };
const SHOTS = ['title', 'dialogue', 'room', 'result'];

test('the page draws the title, a dialogue, a room and a result as the desktop does', { timeout: 600000 }, async (t) => {
  const script = path.join(WEB_SCRIPTS, 'screens.script');
  const out = process.env.SW_WEB_SHOTS || mkdtempSync(path.join(tmpdir(), 'sw-web-shots-'));
  const desktop = path.join(out, 'desktop');
  const page = path.join(out, 'page');
  mkdirSync(page, { recursive: true });
  execFileSync('python3', [path.join(ROOT, 'tests', 'walkthrough', 'walkthrough.py'),
    '--binary', path.join(NATIVE_BUILD, 'sablewick'), '--assets-root', path.join(NATIVE_BUILD, 'assets'),
    '--script', script, '--shots', desktop], { stdio: 'inherit' });

  const server = await startServer();
  t.after(server.stop);
  const browser = await launch();
  t.after(browser.close);
  // Else the page's notice that the browser may clear the saves covers part of the title.
  await grantPersistentStorage(browser, server.url);
  const [phase] = readWalkthrough(script);
  const game = await GamePage.open(browser, server.url);
  await game.feed(phase);
  await game.goto(settingsFromArgs(phase.args));
  const shots = {};
  for (const name of SHOTS) {
    await game.waitForLog(new RegExp(`^I/Runner: screenshot saved to ${PAGE_SHOTS}/${name}\\.png`), 300000);
    shots[name] = await game.canvasShot(path.join(page, `${name}.png`));
  }
  await game.waitForLog(SCRIPT_PASSED, 60000);

  const figures = SHOTS.map((name) => {
    const found = difference(readPng(path.join(desktop, `${name}.png`)), readPng(shots[name]), TOLERANCE.off);
    return { name, ...found };
  });
  writeFileSync(path.join(out, 'difference.json'), JSON.stringify(figures, null, 2));
  for (const { name, mean, offShare } of figures) {
    t.diagnostic(`${name}: mean ${mean.toFixed(3)}, ${(offShare * 100).toFixed(3)} % of pixels off by > ${TOLERANCE.off}`);
  }
  // The measure tells two different screens apart at all.
  const apart = difference(readPng(path.join(desktop, 'title.png')), readPng(path.join(desktop, 'dialogue.png')), TOLERANCE.off);
  assert.ok(apart.offShare > TOLERANCE.offShare && apart.mean > TOLERANCE.mean, 'the title and a dialogue measure alike');
  for (const { name, mean, offShare } of figures) {
    assert.ok(mean <= TOLERANCE.mean && offShare <= TOLERANCE.offShare,
      `${name}: mean difference ${mean.toFixed(3)} (at most ${TOLERANCE.mean}), ` +
      `${(offShare * 100).toFixed(3)} % of pixels off by more than ${TOLERANCE.off} (at most ` +
      `${TOLERANCE.offShare * 100} %); the frames are in ${out}`);
  }
});
