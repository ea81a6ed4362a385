// The whole week in the page from a fresh profile, the same walkthrough
// the desktop plays: every day's download to the finale; then the page
// reloaded shows every day cleared on the stage select.
import { test } from 'node:test';
import path from 'node:path';
import { launch, playPhase, readWalkthrough, startServer, WALKTHROUGHS, WEB_SCRIPTS } from './harness.mjs';

test('the week plays from a fresh profile, and a reload shows every day cleared', { timeout: 1800000 }, async (t) => {
  const server = await startServer();
  t.after(server.stop);
  const browser = await launch();
  t.after(browser.close);

  const [week] = readWalkthrough(path.join(WALKTHROUGHS, 'week.script'));
  const game = await playPhase(browser, server.url, week, { timeout: 1500000 });

  const [reloaded] = readWalkthrough(path.join(WEB_SCRIPTS, 'week_reloaded.script'));
  await game.run(reloaded);
});
