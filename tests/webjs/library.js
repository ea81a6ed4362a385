// Loads an emscripten library file (mergeInto(LibraryManager.library, ...))
// into its own context, so that its parts run under node. `globals` stands
// in for what the module would give them (FS, IDBFS, ...); the context's
// own names (the library's $-entries without the $) are filled in from the
// library, as emscripten's linker does.
'use strict';

const fs = require('node:fs');
const vm = require('node:vm');

function loadLibrary(file, globals = {}) {
  const library = {};
  const context = vm.createContext({
    ...globals,
    mergeInto: (target, source) => Object.assign(target, source),
    LibraryManager: {library},
    URL, TextEncoder, btoa, DOMException, Date, Math, Number, String, Error, console,
    setInterval, clearInterval, setTimeout, clearTimeout,
  });
  vm.runInContext(fs.readFileSync(file, 'utf8'), context, {filename: file});
  for (const [name, value] of Object.entries(library)) {
    if (name.startsWith('$') && !name.includes('__')) context[name.slice(1)] = value;
  }
  return {library, context};
}

module.exports = {loadLibrary};
