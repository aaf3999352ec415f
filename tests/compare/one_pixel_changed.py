"""Copies a gauge module with one pixel of its largest bitmap changed to
another colour of the bitmap's palette: a build that differs from the
other by exactly one pixel of artwork.

Usage: one_pixel_changed.py MODULE COPY
"""
import struct
import sys


def bitmaps(data):
    """(file offset, size) of each bitmap resource."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    table = pe + 24 + optional_size
    for i in range(sections):
        name, _, address, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        sys.exit("no resources")

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, raw + directory)
        for n in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, raw + directory + 16 + 8 * n)
            yield ident, target

    for ident, target in entries(0):
        if ident != 2 or not target & 0x80000000:  # bitmaps
            continue
        for _, names in entries(target & 0x7FFFFFFF):
            for _, leaf in entries(names & 0x7FFFFFFF):
                at, size = struct.unpack_from("<II", data, raw + leaf)
                yield at - address + raw, size


def main():
    data = bytearray(open(sys.argv[1], "rb").read())
    at, size = max(bitmaps(data), key=lambda b: b[1])
    header, width, height, _, bits, _, _, _, _, used = struct.unpack_from("<IiiHHIIiiI", data, at)
    if bits != 8:
        sys.exit("not a bitmap of 256 colours")
    colours = used or 256
    palette = at + header
    pixels = palette + 4 * colours
    stride = (width + 3) & ~3
    x, y = width // 8, abs(height) // 2
    place = pixels + y * stride + x
    colour = lambda index: data[palette + 4 * index : palette + 4 * index + 3]
    other = next(i for i in range(colours) if colour(i) != colour(data[place]))
    data[place] = other
    open(sys.argv[2], "wb").write(data)


main()
