// Writes FILE.gz beside each FILE, at zlib's best compression, for a server that sends
// files compressed as they are stored (web/serve.py, nginx's gzip_static): the build
// compresses once, the server never. The header has no time or name, so that the same
// build gives the same bytes.
//
//   node gzip_site.js FILE...
'use strict';
const fs = require('fs');
const zlib = require('zlib');

for (const file of process.argv.slice(2)) {
  const packed = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  fs.writeFileSync(file + '.gz.new', packed);
  fs.renameSync(file + '.gz.new', file + '.gz');
}
