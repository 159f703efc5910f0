#!/usr/bin/python3
"""A 24-bit uncompressed BMP as a lossless WebP with the same pixels (libwebp's cwebp, at
its smallest; no colour profile, so browsers take it as sRGB, as they take the BMP). The
page decodes these and writes them back as BMP for the program (package-web/index.html).

    bmp-to-webp.py IN.bmp OUT.webp
"""
import os
import struct
import subprocess
import sys
import tempfile


def main(source, target):
    d = open(source, "rb").read()
    offset, = struct.unpack_from("<I", d, 10)
    width, rows, _, bits, compression = struct.unpack_from("<iiHHI", d, 18)
    if d[:2] != b"BM" or bits != 24 or compression != 0:
        sys.exit("bmp-to-webp: %s is not a 24-bit uncompressed BMP" % source)
    height, stride = abs(rows), (width * 3 + 3) & ~3
    ppm = bytearray(b"P6\n%d %d\n255\n" % (width, height))  # what cwebp reads: RGB, top row first
    for y in range(height):
        at = offset + stride * (height - 1 - y if rows > 0 else y)
        bgr = d[at:at + 3 * width]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        ppm += row
    with tempfile.TemporaryDirectory() as scratch:
        pixels = os.path.join(scratch, "pixels.ppm")
        with open(pixels, "wb") as f:
            f.write(ppm)
        subprocess.run(["cwebp", "-quiet", "-lossless", "-z", "9", pixels, "-o", target], check=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
