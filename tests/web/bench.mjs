// The page's figures for ./bench (scripts/bench.py), one JSON record on
// stdout:
//   first-frame --rounds N   milliseconds from navigation to the title's
//                            first frame ("I/Web: first frame"), each round
//                            a fresh profile and a fresh browser
//   frame --script FILE --seconds S
//                            plays FILE in the page, then times the page's
//                            frames (each animation-frame call-back, the
//                            game's whole frame: input, update, draw) for
//                            S seconds untouched
import { parseArgs } from 'node:util';
import { frameTimerScript } from './frame_timer.mjs';
import { GamePage, FIRST_FRAME, launch, readWalkthrough, startServer } from './harness.mjs';

// Stamps the first-frame line with the page's own clock (milliseconds
// since navigation started) the moment it is written.
const STAMP_FIRST_FRAME = `(() => {
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (window.__firstFrameMs === undefined && String(args[0]).startsWith('I/Web: first frame')) {
      window.__firstFrameMs = performance.now();
    }
    log(...args);
  };
})();`;

const TIME_FRAMES = frameTimerScript({ gated: true });

async function firstFrame(server, rounds) {
  const ms = [];
  for (let i = 0; i < rounds; i++) {
    const browser = await launch();
    try {
      const game = await GamePage.open(browser, server.url, { initScripts: [STAMP_FIRST_FRAME] });
      await game.goto({});
      await game.waitForLog(FIRST_FRAME, 60000);
      ms.push(await game.page.evaluate(() => window.__firstFrameMs));
    } finally {
      await browser.close();
    }
  }
  return { name: 'first-frame', ours: ms };
}

async function frame(server, script, seconds) {
  const [phase] = readWalkthrough(script);
  const browser = await launch();
  try {
    const game = await GamePage.open(browser, server.url, { initScripts: [TIME_FRAMES] });
    await game.run(phase);
    await game.page.evaluate(() => { window.__timeFrames = true; });
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const frames = await game.page.evaluate(() => { window.__timeFrames = false; return window.__frames; });
    if (!frames.length) throw new Error(`the page drew no frame in ${seconds} s`);
    return { name: 'frame', ours: frames, seconds };
  } finally {
    await browser.close();
  }
}

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { rounds: { type: 'string', default: '5' }, script: { type: 'string' }, seconds: { type: 'string', default: '5' } },
});
const server = await startServer();
try {
  let record;
  if (positionals[0] === 'first-frame') record = await firstFrame(server, Number(values.rounds));
  else if (positionals[0] === 'frame' && values.script) record = await frame(server, values.script, Number(values.seconds));
  else throw new Error('usage: bench.mjs first-frame [--rounds N] | frame --script FILE [--seconds S]');
  console.log(JSON.stringify(record));
} catch (error) {
  console.log(JSON.stringify({ name: positionals[0] || 'bench', _error: String(error.message || error).slice(0, 2000) }));
  process.exitCode = 1;
} finally {
  await server.stop();
}
