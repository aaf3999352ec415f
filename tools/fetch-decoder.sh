#!/usr/bin/env bash
# Fetches the sources of the instruction decoder the validator classifies a
# module's code with (Zydis 4, MIT licence) and of the core library whose
# headers it builds on (Zycore, MIT licence), as Debian packages them, into
# third_party/ (not committed). The build compiles them with the cross
# compiler. Safe to run again: what is there is kept.
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

say() { printf 'setup: %s\n' "$*"; }

root="$(cd "$(dirname "$0")/.." && pwd)"
third_party="$root/third_party"
zydis="zydis=4.0.0-1"
zycore="zycore-c=1.4.1-1"
zycore_headers="libzycore-dev=1.4.1-1"

if [ -f "$third_party/zydis/include/Zydis/Zydis.h" ] && [ -f "$third_party/zycore/include/Zycore/Zycore.h" ]; then
  say "the decoder's sources are in third_party/"
  exit 0
fi

has_source_entry() {
  grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -qsi '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
if ! has_source_entry; then
  say "adding Debian's source packages to apt (/etc/apt/sources.list.d/debian-src.sources)"
  "${SUDO[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  "${SUDO[@]}" apt-get update -q
fi

mkdir -p "$third_party"
work="$(mktemp -d "$third_party/.fetch-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# apt fetches as its own user: let it write here.
chmod 0777 "$work"
cd "$work"

say "fetching $zydis"
apt-get source -q "$zydis" >/dev/null
rm -rf "$third_party/zydis"
mv "$(find . -maxdepth 1 -type d -name 'zydis-*' | head -n 1)" "$third_party/zydis"

# Zydis calls nothing of Zycore: it needs its headers only (types, status
# codes, the C library's names). The source package has them; where it
# cannot be fetched, the development package of the same version has the
# same headers.
rm -rf "$third_party/zycore"
say "fetching $zycore"
if apt-get source -q "$zycore" >/dev/null 2>zycore.err; then
  mv "$(find . -maxdepth 1 -type d -name 'zycore-c-*' | head -n 1)" "$third_party/zycore"
else
  say "the source package could not be fetched ($(tail -n 1 zycore.err)); taking the headers from $zycore_headers"
  apt-get download -q "$zycore_headers" >/dev/null
  dpkg-deb -x libzycore-dev_*.deb headers
  mkdir -p "$third_party/zycore"
  mv headers/usr/include "$third_party/zycore/include"
fi
say "the decoder's sources are in third_party/"
