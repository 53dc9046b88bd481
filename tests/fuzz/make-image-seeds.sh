#!/bin/sh
# Writes the seed files of the JPEG and dump fuzz targets into corpus/jpeg and corpus/dump:
# small pictures in the variants the readers meet. Needs python3 and cjpeg.
set -e
cd "$(dirname "$0")/corpus"
mkdir -p jpeg dump
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp" <<'EOF'
import math, struct, sys
tmp = sys.argv[1]
w, h = 16, 12
rgb = bytearray()
for y in range(h):
    for x in range(w):
        rgb += bytes((int(128 + 100 * math.sin(x / 3) * math.cos(y / 2)), x * 255 // (w - 1),
                      y * 255 // (h - 1)))
open(tmp + "/p.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + rgb)
open(tmp + "/g.pgm", "wb").write(b"P5\n%d %d\n255\n" % (w, h) + bytes(rgb[0::3]))
# Dumps: the 2 x 1 picture of red and blue, an empty picture, one that is one byte short,
# and the picture above.
open("dump/red-blue.dmp", "wb").write(bytes([2, 0, 1, 0, 255, 0, 0, 0, 0, 255]))
open("dump/empty.dmp", "wb").write(bytes([0, 0, 0, 0]))
open("dump/short.dmp", "wb").write(bytes([2, 0, 1, 0, 255, 0, 0, 0, 0]))
open("dump/picture.dmp", "wb").write(struct.pack("<HH", w, h) + rgb)
EOF

cjpeg -quality 75 -outfile jpeg/colour.jpg "$tmp/p.ppm"
cjpeg -quality 25 -outfile jpeg/colour-q25.jpg "$tmp/p.ppm"
cjpeg -quality 90 -outfile jpeg/grey.jpg "$tmp/g.pgm"
cjpeg -progressive -outfile jpeg/progressive.jpg "$tmp/p.ppm"
cjpeg -restart 1 -sample 1x1 -optimize -outfile jpeg/restart-444.jpg "$tmp/p.ppm"
cjpeg -arithmetic -outfile jpeg/arithmetic.jpg "$tmp/p.ppm" 2>/dev/null || rm -f jpeg/arithmetic.jpg
cjpeg -rgb -outfile jpeg/rgb.jpg "$tmp/p.ppm"
