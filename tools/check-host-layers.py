#!/usr/bin/env python3
"""Checks that the panel host's folders are layers.

A file of a layer includes files of its own layer and of the layers below
it, always by their folder ("simulator/gauge.h"), never one above. Within
and across layers no include loop: a header and its source are one unit
(gauge.h and gauge.cpp), and no unit reaches itself again through the
units it includes. Headers from outside host/ (gaugekit's records, the
system's) are not the host's concern here.

Usage: check-host-layers.py HOST_DIR      (prints each fault, exits 1 on any)
"""
import os
import re
import sys

# Lowest first: a layer may include only the ones before it and itself.
LAYERS = ["last_chance", "simulator", "program", "validation", "frontend"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units_of(host_dir):
    """{unit: [(file, line, included path)]} for every file of every layer."""
    units = {}
    for layer in LAYERS:
        folder = os.path.join(host_dir, layer)
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            unit = layer + "/" + os.path.splitext(name)[0]
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for match in INCLUDE.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                units.setdefault(unit, []).append((layer + "/" + name, line, match.group(1)))
            units.setdefault(unit, [])
    return units


def check(host_dir):
    faults = []
    units = units_of(host_dir)
    host_headers = {}
    for layer in LAYERS:
        for name in os.listdir(os.path.join(host_dir, layer)):
            if name.endswith(".h"):
                host_headers.setdefault(name, []).append(layer + "/" + name)

    edges = {unit: set() for unit in units}
    for unit, includes in units.items():
        own = LAYERS.index(unit.split("/")[0])
        for file, line, included in includes:
            where = "host/%s:%d" % (file, line)
            if "/" not in included:
                if included in host_headers:
                    faults.append('%s: includes "%s" without its folder (%s)'
                                  % (where, included, " or ".join(host_headers[included])))
                continue
            layer = included.split("/")[0]
            if layer not in LAYERS:
                continue
            if not os.path.exists(os.path.join(host_dir, included)):
                faults.append('%s: includes "%s", which is not there' % (where, included))
                continue
            if LAYERS.index(layer) > own:
                faults.append('%s: %s includes "%s" from %s, a layer above it'
                              % (where, unit.split("/")[0], included, layer))
            target = os.path.splitext(included)[0]
            if target != unit:
                edges[unit].add(target)

    # Every unit on a loop, once per loop, by a depth-first walk.
    state = {}
    stack = []
    reported = set()

    def walk(unit):
        state[unit] = "open"
        stack.append(unit)
        for target in sorted(edges.get(unit, ())):
            if state.get(target) == "open":
                loop = stack[stack.index(target):]
                key = frozenset(loop)
                if key not in reported:
                    reported.add(key)
                    faults.append("include loop: " + " -> ".join(loop + [target]))
            elif target not in state:
                walk(target)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            walk(unit)
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print("host layers: %s, no include up, no loop" % " < ".join(LAYERS))


if __name__ == "__main__":
    main()
