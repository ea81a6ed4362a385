// An init script that times every call-back running the game's frames,
// counting the WebGL draw calls each one made (a call-back with none drew
// no frame). A frame that drew reads a pixel back, which waits until WebGL
// has drawn it, so its time holds the drawing (here Chromium's software
// GPU) as the native frame's holds SDL's software renderer. The browser's
// main loop runs the call-backs from animation frames; a script's frames
// resume from timers. Frames go to window.__frames as {start, ms, draws};
// `gated`: only while window.__timeFrames is set.
export function frameTimerScript({ gated = false } = {}) {
  return `(() => {
  let draws = 0;
  let gl = null;
  const pixel = new Uint8Array(4);
  for (const type of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!type) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const original = type.prototype[name];
      type.prototype[name] = function (...args) { draws++; gl = this; return original.apply(this, args); };
    }
  }
  window.__frames = [];
  const timed = (callback) => function (...args) {
    draws = 0;
    const start = performance.now();
    try {
      return callback.apply(this, args);
    } finally {
      if (${gated ? 'window.__timeFrames && ' : ''}draws > 0) {
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        window.__frames.push({ start, ms: performance.now() - start, draws });
      }
    }
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request(timed(callback));
  const later = window.setTimeout.bind(window);
  window.setTimeout = (callback, ...rest) => later(typeof callback === 'function' ? timed(callback) : callback, ...rest);
})();`;
}
