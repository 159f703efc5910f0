#!/usr/bin/python3
"""A 24-bit uncompressed BMP as a PNG with the same pixels: 8-bit RGB, no colour chunks
(browsers take it as sRGB, as they take the BMP), no filter (the game's pictures have
long runs, which compress best unfiltered). The page's title card shows these, and the
page writes them back as BMP for the program (web/index.html).

    bmp-to-png.py IN.bmp OUT.png
"""
import struct
import sys
import zlib


def main(source, target):
    d = open(source, "rb").read()
    offset, = struct.unpack_from("<I", d, 10)
    width, rows, _, bits, compression = struct.unpack_from("<iiHHI", d, 18)
    if d[:2] != b"BM" or bits != 24 or compression != 0:
        sys.exit("bmp-to-png: %s is not a 24-bit uncompressed BMP" % source)
    height, stride = abs(rows), (width * 3 + 3) & ~3
    raw = bytearray()
    for y in range(height):
        at = offset + stride * (height - 1 - y if rows > 0 else y)
        bgr = d[at:at + 3 * width]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        raw += b"\0" + row  # filter: none

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(target, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main(*sys.argv[1:])
