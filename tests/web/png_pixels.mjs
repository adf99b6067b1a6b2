// Prints the size and a SHA-256 of a PNG's pixels, decoded: two encoders
// (libpng on the desktop, stb_image_write in WebAssembly) write different
// bytes for the same picture, so pictures are compared by their pixels.
// Usage: node tests/web/png_pixels.mjs FILE.png   (8-bit RGB or RGBA, not interlaced)
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const kSignatureBytes = 8;
const kChunkOverhead = 12;  // length, type and CRC around a chunk's data
const kColourTypeRgba = 6;

const file = readFileSync(process.argv[2]);
let width = 0, height = 0, colourType = 0;
const compressed = [];
for (let at = kSignatureBytes; at < file.length;) {
  const length = file.readUInt32BE(at);
  const type = file.toString('latin1', at + 4, at + 8);
  const data = file.subarray(at + 8, at + 8 + length);
  if (type === 'IHDR') {
    width = data.readUInt32BE(0);
    height = data.readUInt32BE(4);
    colourType = data[9];
    if (data[8] !== 8 || data[12] !== 0) throw new Error(process.argv[2] + ': not 8-bit, not interlaced');
  }
  if (type === 'IDAT') compressed.push(data);
  at += kChunkOverhead + length;
}

// Undo each row's filter (PNG's none, sub, up, average and Paeth).
const channels = colourType === kColourTypeRgba ? 4 : 3;
const stride = width * channels;
const filtered = inflateSync(Buffer.concat(compressed));
const pixels = Buffer.alloc(height * stride);
for (let y = 0; y < height; ++y) {
  const filter = filtered[y * (stride + 1)];
  const row = filtered.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
  for (let x = 0; x < stride; ++x) {
    const left = x >= channels ? pixels[y * stride + x - channels] : 0;
    const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
    const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
    let predicted = 0;
    if (filter === 1) predicted = left;
    else if (filter === 2) predicted = up;
    else if (filter === 3) predicted = (left + up) >> 1;
    else if (filter === 4) {
      const p = left + up - upLeft;
      const toLeft = Math.abs(p - left), toUp = Math.abs(p - up), toUpLeft = Math.abs(p - upLeft);
      predicted = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
    }
    pixels[y * stride + x] = (row[x] + predicted) & 0xff;
  }
}
// The colours only: an opaque picture may or may not carry its alpha.
const colours = channels === 3 ? pixels : Buffer.from(pixels.filter((_, i) => i % 4 !== 3));
console.log(`${width}x${height} ${createHash('sha256').update(colours).digest('hex')}`);
