// How far two frames of the same size are apart, on red, green and blue
// (the canvas has no alpha of its own to compare).
import { readFileSync } from 'node:fs';
import { PNG } from 'pngjs';

export function readPng(source) {
  return PNG.sync.read(Buffer.isBuffer(source) ? source : readFileSync(source));
}

function channelGap(a, i, b, j) {
  let worst = 0;
  for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(a.data[i + c] - b.data[j + c]));
  return worst;
}

// mean: the mean absolute difference per channel (0..255). offShare: the
// share of pixels of `a` with no pixel of `b` within one pixel of their
// place whose channels are all within `off` (an edge drawn a pixel over by
// another renderer's rounding is not off; a missing or moved picture is).
export function difference(a, b, off) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  const { width, height } = a;
  let sum = 0;
  let offPixels = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      for (let c = 0; c < 3; c++) sum += Math.abs(a.data[i + c] - b.data[i + c]);
      if (channelGap(a, i, b, i) <= off) continue;
      let near = false;
      for (let dy = -1; dy <= 1 && !near; dy++) {
        for (let dx = -1; dx <= 1 && !near; dx++) {
          const nx = x + dx;
          const ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          near = channelGap(a, i, b, (ny * width + nx) * 4) <= off;
        }
      }
      if (!near) offPixels++;
    }
  }
  const pixels = width * height;
  return { mean: sum / (pixels * 3), offShare: offPixels / pixels };
}
