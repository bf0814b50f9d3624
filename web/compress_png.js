// Rewrites a PNG with its image data at zlib's best compression, the chunks otherwise as
// they were. The page's own encoder stores the data uncompressed (the page has no zlib);
// the app icons are served as they are, 150 KB that way and 1.6 KB this way.
//
//   node compress_png.js FILE.png
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

function compressed(png) {
  if (png.length < 8 || !png.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  const chunks = [];
  const image = [];
  for (let at = 8; at < png.length;) {
    if (at + 12 > png.length) throw new Error('a chunk cut short');
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (at + 12 + length > png.length) throw new Error('a chunk cut short');
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') {
      if (image.length === 0) chunks.push(null);  // the image data goes here
      image.push(data);
    } else {
      chunks.push(chunk(type, data));
    }
    at += 12 + length;
  }
  if (image.length === 0) throw new Error('no image data');
  const data = zlib.deflateSync(zlib.inflateSync(Buffer.concat(image)),
                                { level: 9, memLevel: 9 });
  return Buffer.concat([SIGNATURE, ...chunks.map((c) => c || chunk('IDAT', data))]);
}

const [file] = process.argv.slice(2);
if (!file) {
  console.error('usage: node compress_png.js FILE.png');
  process.exit(2);
}
try {
  const out = compressed(fs.readFileSync(file));
  fs.writeFileSync(file + '.part', out);
  fs.renameSync(file + '.part', file);
} catch (e) {
  console.error(`compress_png: ${file}: ${e.message}`);
  process.exit(1);
}
