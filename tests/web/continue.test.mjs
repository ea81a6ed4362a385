// A day saved mid-play, the browser closed and started again on the same
// profile: the title offers to continue, and the day goes on with its items.
import { test } from 'node:test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, playPhase, readWalkthrough, startServer, untilKill, WALKTHROUGHS } from './harness.mjs';

test('a Monday saved mid-play continues after a browser restart', { timeout: 900000 }, async (t) => {
  const server = await startServer();
  t.after(server.stop);
  const profile = mkdtempSync(path.join(tmpdir(), 'sw-web-profile-'));
  t.after(() => rmSync(profile, { recursive: true, force: true }));

  const [first, second] = readWalkthrough(path.join(WALKTHROUGHS, 'monday_continue.script'));
  let browser = await launch({ profile });
  await playPhase(browser, server.url, untilKill(first));
  await browser.close();

  browser = await launch({ profile });
  try {
    await playPhase(browser, server.url, second);
  } finally {
    await browser.close();
  }
});
