// How far two frames of the same size are apart, channel by channel (red,
// green, blue; the canvas has no alpha of its own to compare).
import { readFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export function readPng(source) {
  return PNG.sync.read(Buffer.isBuffer(source) ? source : readFileSync(source));
}

// mean: the mean absolute difference per channel (0..255); offShare: the
// share of pixels with some channel off by more than `off`.
export function difference(a, b, off) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let sum = 0;
  let offPixels = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > off) offPixels++;
  }
  const pixels = a.width * a.height;
  return { mean: sum / (pixels * 3), offShare: offPixels / pixels };
}
