#!/usr/bin/env python3
"""Many modules for measuring how loading grows: COUNT copies of MODULE in
FOLDER, m0000.gau on, and FOLDER/panel.cfg placing them all, a hundred to a
window (each window's gauges numbered from gauge00 in two digits).

Each copy gets a build time stamp of its own, as modules built apart have:
the system's loader compares a module it loads with every module already
loaded that has the same stamp and checksum, one request to the Wine server
each. With --same-stamp the copies keep the stamp, as plain copies of one
file do.

    many_modules.py MODULE FOLDER COUNT [--same-stamp]
"""
import os
import struct
import sys


def main():
    arguments = [a for a in sys.argv[1:] if a != "--same-stamp"]
    if len(arguments) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    source, folder, count = arguments[0], arguments[1], int(arguments[2])
    same_stamp = "--same-stamp" in sys.argv[1:]
    module = bytearray(open(source, "rb").read())
    header = struct.unpack_from("<I", module, 0x3C)[0]
    stamp_at = header + 8  # the file header's time stamp, after "PE\0\0", machine and section count
    stamp = struct.unpack_from("<I", module, stamp_at)[0]
    os.makedirs(folder, exist_ok=True)
    lines = []
    for i in range(count):
        if i % 100 == 0:
            lines.append("[Window%02d]" % (i // 100))
        if not same_stamp:
            struct.pack_into("<I", module, stamp_at, (stamp + i + 1) & 0xFFFFFFFF)
        with open(os.path.join(folder, "m%04d.gau" % i), "wb") as copy:
            copy.write(module)
        lines.append("gauge%02d=m%04d, 0, 0" % (i % 100, i))
    with open(os.path.join(folder, "panel.cfg"), "w") as panel:
        panel.write("\n".join(lines) + "\n")


main()
