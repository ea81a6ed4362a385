// The page around the game (web/README.md): its settings, the canvas, the
// log, sound, the back gesture. Settings come from the address's query:
//   script=URL        a script in the desktop runner's language, played once the game starts
//   resource-url=URL  the archives' base address (default: zipgames/ beside the page)
//   frame=WxH         the frame's size in pixels (default 640x960)
//   log-tags=A,B      only these tags are logged
//   seed=N            the game's random seed
//   weekday=N         the weekday the game sees, 0 (Monday) to 6
//   storage=MODE      a test setting: refuse or full storage (docs/web.md, "Storage")
(function () {
  'use strict';

  const message = document.getElementById('message');
  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Sablewick needs a browser with WebAssembly. Please open this page in a current browser.');
    return;
  }

  const query = new URLSearchParams(location.search);
  const frame = /^(\d+)x(\d+)$/.exec(query.get('frame') || '640x960');
  if (!frame) {
    say('The page setting frame wants WIDTHxHEIGHT, got "' + query.get('frame') + '".');
    return;
  }
  const canvas = document.getElementById('canvas');
  canvas.style.setProperty('--aspect', String(Number(frame[1]) / Number(frame[2])));

  const scriptFile = '/page/play.script';
  const args = [
    '--assets', '/assets/app',
    '--writable-dir', '/sablewick/',
    '--resource-url', new URL(query.get('resource-url') || 'zipgames/', location.href).href,
    '--frame', frame[0],
  ];
  for (const [name, flag] of [['log-tags', '--log-tags'], ['seed', '--seed'], ['weekday', '--weekday']]) {
    if (query.has(name)) args.push(flag, query.get(name));
  }
  const scriptUrl = query.get('script');
  if (scriptUrl) args.push('--script', scriptFile);

  // The native log's lines ("I/Tag: text") at the console's level for their priority.
  function logLine(line) {
    const level = line.charAt(0);
    if (level === 'E' || level === 'F') console.error(line);
    else if (level === 'W') console.warn(line);
    else console.log(line);
  }

  // The script is in the file system before main() reads it.
  function fetchScript() {
    Module.addRunDependency('page-script');
    fetch(new URL(scriptUrl, location.href))
      .then((response) => {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.text();
      })
      .then((text) => {
        Module.FS.mkdirTree('/page');
        Module.FS.writeFile(scriptFile, text);
      })
      .catch((error) => {
        console.error('E/Web: script failed: cannot fetch ' + scriptUrl + ': ' + error.message);
        // The game starts without it (the run reads this very array).
        args.splice(args.indexOf('--script'), 2);
      })
      .finally(() => Module.removeRunDependency('page-script'));
  }

  // Browsers keep sound suspended until the player does something; the
  // first tap or key resumes it.
  function resumeSoundOnFirstInput() {
    const resume = () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state === 'suspended') context.resume();
      for (const type of ['pointerdown', 'touchend', 'keydown']) window.removeEventListener(type, resume, true);
    };
    for (const type of ['pointerdown', 'touchend', 'keydown']) window.addEventListener(type, resume, true);
  }

  // The history back gesture is the back key: one entry of our own,
  // pushed again after each use.
  function backGestureIsBackKey() {
    history.pushState({ sablewick: true }, '');
    window.addEventListener('popstate', () => {
      if (Module.calledRun && Module._sablewick_back) Module._sablewick_back();
      history.pushState({ sablewick: true }, '');
    });
  }

  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  window.Module = {
    canvas: canvas,
    arguments: args,
    // The writable folder's copy in IndexedDB, loaded before main() runs;
    // `storage` is a test setting (docs/web.md, "Storage").
    sablewickStorage: { folder: '/sablewick/', mode: query.get('storage') || '' },
    print: logLine,
    printErr: logLine,
    preRun: scriptUrl ? [fetchScript] : [],
    onAbort: (what) => say('The game stopped: ' + what),
  };
  resumeSoundOnFirstInput();
  backGestureIsBackKey();

  const program = document.createElement('script');
  program.src = 'sablewick.js';
  program.onerror = () => say('The game could not be loaded (sablewick.js).');
  document.body.appendChild(program);
})();
