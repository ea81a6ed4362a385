// What goes wrong in a browser: a resource server that is down, storage
// the browser refuses, storage that is full. Each time the player gets the
// game's own message, play goes on, and nothing already stored is lost.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  closedPortUrl, GamePage, launch, PAGE_WORK, playPhase, readWalkthrough, startServer, untilKill, WALKTHROUGHS, WEB_SCRIPTS,
} from './harness.mjs';

const script = (name) => readWalkthrough(path.join(WEB_SCRIPTS, name))[0];
// The sound switched off on the title and saved: what must not be lost.
const soundOff = () => untilKill(readWalkthrough(path.join(WALKTHROUGHS, 'frontend_sound.script'))[0]);

function scratchProfile(t) {
  const profile = mkdtempSync(path.join(tmpdir(), 'sw-web-profile-'));
  t.after(() => rmSync(profile, { recursive: true, force: true }));
  return profile;
}

async function withBrowser(profile, body) {
  const browser = await launch({ profile });
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// The log's words for storage the game cannot use (the player's are the
// save alert, which the scripts wait for and close).
const STORAGE_REFUSED = /^W\/Storage: storage refused \(/;
const STORAGE_FULL = /^W\/Storage: storage full \(QuotaExceededError/;

test('a resource server that is down: the download screen says so, and nothing is lost', { timeout: 600000 }, async (t) => {
  const server = await startServer();
  t.after(server.stop);
  const profile = scratchProfile(t);
  await withBrowser(profile, async (browser) => {
    // Closed, as a player closes a tab: a second page of the game would play in memory.
    await (await playPhase(browser, server.url, soundOff())).close();
    const down = await closedPortUrl();
    const game = await playPhase(browser, server.url, script('server_down.script'), { settings: { 'resource-url': down } });
    assert.ok(game.requests.some((url) => url.startsWith(down)), `the page never tried ${down}`);
  });
  await withBrowser(profile, (browser) => playPhase(browser, server.url, script('after_failure.script')));
});

// IndexedDB throwing on open, as a browser that refuses storage does.
const REFUSE_INDEXEDDB = `IDBFactory.prototype.open = function () {
  throw new DOMException('The user denied permission to access the database.', 'SecurityError');
};`;

test('storage the browser refuses: the game says so once and plays on', { timeout: 600000 }, async (t) => {
  const server = await startServer();
  t.after(server.stop);
  await withBrowser(null, async (browser) => {
    const game = await playPhase(browser, server.url, script('storage_refused.script'), { initScripts: [REFUSE_INDEXEDDB] });
    const told = game.lines.filter((line) => STORAGE_REFUSED.test(line));
    assert.equal(told.length, 1, `expected the refusal told once, got:\n${told.join('\n')}\n${game.tail()}`);
  });
});

test('storage that is full: the game says so and plays on, and what was stored stays', { timeout: 900000 }, async (t) => {
  const server = await startServer();
  t.after(server.stop);
  const profile = scratchProfile(t);
  await withBrowser(profile, (browser) => playPhase(browser, server.url, soundOff()));
  let scene;
  await withBrowser(profile, async (browser) => {
    // What the profile holds now and a little more: the day's archives do not fit.
    const game = await GamePage.open(browser, server.url);
    await game.page.goto(`${server.url}index.html`);
    const used = await game.page.evaluate(async () => (await navigator.storage.estimate()).usage);
    const cdp = await browser.context.newCDPSession(game.page);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.url.replace(/\/$/, ''), quotaSize: used + 65536 });
    await game.run(script('storage_full.script'), { checks: false });
    const told = game.lines.filter((line) => STORAGE_FULL.test(line));
    assert.equal(told.length, 1, `expected the full storage told once, got:\n${told.join('\n')}\n${game.tail()}`);
    scene = JSON.parse(await game.page.evaluate((file) => window.Module.FS.readFile(file, { encoding: 'utf8' }),
      `${PAGE_WORK}/storage_full_scene.json`));
    await t.test('the write-backs never overlap', () => game.checkPhase());
  });
  await t.test('the sound setting stored before is still there at the next launch, and Monday downloads',
    () => withBrowser(profile, (browser) => playPhase(browser, server.url, script('after_failure.script'))));
  await t.test('the player sees the save alert over the day',
    () => assert.ok(scene.scene.children.some((node) => node.tag === 9001 && node.visible), 'no save alert (9001) on the scene'));
});
