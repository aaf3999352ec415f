#!/bin/sh
# The host's share of an update-only frame: panel_bench's update-only part
# under a sampling profiler (perf, Debian's linux-perf), each sample of the
# bench's process counted as the modules' when it falls inside a module's
# image where the system loaded it and as the host's otherwise (the host,
# Wine, the system).
#
# Usage: bench/host_share.sh BUILD_FOLDER [RUNS]
# Prints, for each run, the modules' and the host's share of the samples
# and the host's time over the modules'.
set -eu
build=$(cd "${1:?usage: bench/host_share.sh BUILD_FOLDER [RUNS]}" && pwd)
runs=${2:-3}
command -v perf >/dev/null || { echo "host_share: perf is not installed (Debian's linux-perf)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=1
while [ "$run" -le "$runs" ]; do
    (cd "$build/bin" && perf record -q -e cpu-clock -F 4999 -o "$work/perf.data" -- \
        "$build/wine-run" ./panel_bench.exe updates >"$work/bench.txt" 2>&1)
    # Each module's image where the system loaded it, as the bench says.
    sed -n 's/^  image of .* at 0x\([0-9a-f]*\), 0x\([0-9a-f]*\) bytes.*$/\1 \2/p' "$work/bench.txt" >"$work/images"
    perf script -i "$work/perf.data" -F comm,ip 2>/dev/null | python3 -c '
import sys
images = [tuple(int(x, 16) for x in line.split()) for line in open(sys.argv[1])]
modules = host = 0
for line in sys.stdin:
    parts = line.split()
    if len(parts) < 2 or not parts[0].startswith("panel_bench"): continue
    ip = int(parts[-1], 16)
    if any(base <= ip < base + size for base, size in images): modules += 1
    else: host += 1
total = modules + host
if modules == 0: sys.exit("host_share: no sample fell in module code")
print("run %s: %d samples, modules %.1f %%, host %.1f %%, host / modules %.2f" %
      (sys.argv[2], total, 100.0 * modules / total, 100.0 * host / total, host / modules))
' "$work/images" "$run"
    run=$((run + 1))
done
grep "Update-only" "$work/bench.txt" || true
