// A day saved mid-play, the browser closed (or killed) and started again on
// the same profile: the title offers to continue, and the day goes on with
// its items.
import { test } from 'node:test';
import { execSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, playPhase, readWalkthrough, startServer, untilKill, WALKTHROUGHS } from './harness.mjs';

// How the first browser ends: closed, or every process of it SIGKILLed
// (the bracket keeps pkill from matching its own shell).
const endings = [
  ['closed', (browser) => browser.close()],
  ['killed', async (browser) => {
    execSync(`pkill -KILL -f -- '[u]ser-data-dir=${browser.profile}'`);
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }],
];

for (const [ending, end] of endings) {
  test(`a Monday saved mid-play continues after the browser is ${ending} and started again`, { timeout: 900000 }, async (t) => {
    const server = await startServer();
    t.after(server.stop);
    const profile = mkdtempSync(path.join(tmpdir(), 'sw-web-profile-'));
    t.after(() => rmSync(profile, { recursive: true, force: true }));

    const [first, second] = readWalkthrough(path.join(WALKTHROUGHS, 'monday_continue.script'));
    let browser = await launch({ profile });
    await playPhase(browser, server.url, untilKill(first));
    await end(browser);

    browser = await launch({ profile });
    try {
      await playPhase(browser, server.url, second);
    } finally {
      await browser.close();
    }
  });
}
