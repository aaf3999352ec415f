"""A recorded run, played back by an independent decoder (apngdis): every
frame of the animation is, pixel for pixel, the panel the run composed at
that moment (taken as a snapshot of every frame the recorder keeps), and
the frames' delays cover the run.

    recording_test.py WINE_RUN PANELHOST APNGDIS PANEL WORK
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

RATE, KEEP, SECONDS = 18, 2, 3  # the recorder keeps every second frame at 18 a second


def pixels(path):
    """The RGB bytes of an 8-bit PNG (RGB, or RGBA all opaque), and its size."""
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (path, depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    flat = b"".join(rows)
    if channels == 4:
        assert all(alpha == 255 for alpha in flat[3::4]), path + ": a pixel that is not opaque"
        flat = bytes(v for i, v in enumerate(flat) if i % 4 != 3)
    return (width, height), flat


def main():
    wine_run, panelhost, apngdis, panel, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    kept = range(0, SECONDS * RATE, KEEP)
    with open(os.path.join(work, "snapshots.txt"), "w") as scenario:
        for frame in kept:  # a time no later than the frame's, and after the one before
            scenario.write("%.6f snapshot kept-%03d.png\n" % (math.floor(frame / RATE * 1e6) / 1e6, frame))
    run = subprocess.run(
        [wine_run, panelhost, "--gauges", os.path.dirname(panelhost), "--out", work, "--record",
         "--seconds", str(SECONDS), "--scenario", os.path.join(work, "snapshots.txt"), panel],
        capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("panelhost failed:\n" + run.stdout + run.stderr)
    subprocess.run([apngdis, "panel-animation.png", "played-"], cwd=work, check=True, capture_output=True)

    # The frames as apngdis names them: the prefix, then their number in as
    # many digits as the last one takes.
    names = sorted((int(m.group(1)), name) for name in os.listdir(work)
                   for m in [re.fullmatch(r"played-(\d+)\.png", name)] if m)
    start, failures, starts = 0, [], []
    for played, name in names:
        delay = open(os.path.join(work, name[:-4] + ".txt")).read()
        numerator, denominator = map(int, re.search(r"delay=(\d+)/(\d+)", delay).groups())
        if denominator != RATE:
            failures.append("frame %d: a delay of %d/%d s" % (played, numerator, denominator))
        starts.append((start, start + numerator, name))
        start += numerator
    if start != SECONDS * RATE:
        failures.append("the delays add up to %d frames of the run, not %d" % (start, SECONDS * RATE))
    if len(starts) < 3:
        failures.append("only %d frames played: the gauges did not move" % len(starts))
    for frame in kept:
        shown = [p for (first, end, p) in starts if first <= frame < end]
        if not shown:
            failures.append("run frame %d: no frame of the animation shows then" % frame)
            continue
        size, composed = pixels(os.path.join(work, "kept-%03d.png" % frame))
        played_size, decoded = pixels(os.path.join(work, shown[0]))
        if played_size != size or decoded != composed:
            differ = sum(1 for i in range(0, min(len(decoded), len(composed)), 3) if decoded[i:i + 3] != composed[i:i + 3])
            failures.append("run frame %d: the animation's %s differs from the composed panel (%s against %s, %d pixels)"
                            % (frame, shown[0], played_size, size, differ))
    if failures:
        sys.exit("\n".join(failures))
    print("%d frames played, each the panel the run composed at its %d frames kept" % (len(starts), len(kept)))


main()
