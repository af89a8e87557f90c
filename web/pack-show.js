// Packs the files of a show folder into one file for the page (see unpack in player.js): for
// each file, a name length byte, the name, a 32-bit little-endian size and the bytes.
// Usage: node pack-show.js FOLDER OUTPUT
'use strict';
const fs = require('fs');
const path = require('path');

const [folder, output] = process.argv.slice(2);
if (!folder || !output) {
  console.error('usage: node pack-show.js FOLDER OUTPUT');
  process.exit(2);
}
const parts = [];
for (const name of fs.readdirSync(folder).sort()) {
  const file = path.join(folder, name);
  if (!fs.statSync(file).isFile()) continue;
  const nameBytes = Buffer.from(name, 'utf8');
  if (nameBytes.length > 255) throw new Error(`name too long: ${name}`);
  const bytes = fs.readFileSync(file);
  const head = Buffer.alloc(5 + nameBytes.length);
  head[0] = nameBytes.length;
  nameBytes.copy(head, 1);
  head.writeUInt32LE(bytes.length, 1 + nameBytes.length);
  parts.push(head, bytes);
}
fs.writeFileSync(output, Buffer.concat(parts));
