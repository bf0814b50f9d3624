#!/usr/bin/python3
"""Where the text font's bytes go: each table of the font_data.cpp that make_font wrote
into a build, its bytes as the program holds them and with gzip -9 alone, then the
double-byte glyphs' tables (the model, the packed blocks, the narrow bits) and the whole font
together, with gzip -9 as the page's WebAssembly would carry them one after another.

    bench/font_bytes.py [BUILD_DIR]     BUILD_DIR defaults to build (its
                                        platform/font_data.cpp)
"""
import gzip
import os
import re
import struct
import sys

build = sys.argv[1] if len(sys.argv) > 1 else 'build'
path = os.path.join(build, 'platform', 'font_data.cpp')
if not os.path.exists(path):
    sys.exit(f'no {path}: build first')
source = open(path).read()
formats = {'uint8_t': 'B', 'uint16_t': 'H', 'uint32_t': 'I'}
tables = {}
for m in re.finditer(r'const (uint\d+_t) (k\w+)\[(\d+)\] = \{([^}]*)\};', source):
    values = [int(v) for v in m.group(4).split(',') if v.strip()]
    tables[m.group(2)] = struct.pack(f'<{len(values)}{formats[m.group(1)]}', *values)
half = re.search(r'kHalf\[256\]\[16\] = \{(.*?)\};', source, re.S)
if half:  # the single-byte glyphs, as they are
    tables['kHalf'] = bytes(int(v, 16) for v in re.findall(r'0x([0-9A-F]{2})', half.group(1)))


def gz(data):
    return len(gzip.compress(data, 9))


for name, data in tables.items():
    print(f'{name:16} {len(data):8,d} bytes  {gz(data):8,d} with gzip -9')
unicode = [n for n in tables if n.startswith('kUnicode') or n in ('kHasGlyph', 'kHalf')]
glyphs = b''.join(d for n, d in tables.items() if n not in unicode)
whole = b''.join(tables.values())
print(f'{"the full glyphs":16} {len(glyphs):8,d} bytes  {gz(glyphs):8,d} with gzip -9 (every table but '
      + ', '.join(unicode) + ')')
print(f'{"the font":16} {len(whole):8,d} bytes  {gz(whole):8,d} with gzip -9')
