#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian machine.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

say() { printf 'setup: %s\n' "$*"; }

packages=(
  cmake make pkg-config
  g++-mingw-w64-i686-posix      # the cross compiler for the 32-bit modules and the host
  binutils-mingw-w64-i686       # the cross linker and objdump, to look into a built module by hand
  googletest                    # sources under /usr/src/googletest, built with the cross compiler
  wine wine32:i386              # runs the host and the tests
  libstb-dev                    # PNG writing in the panel host (header only)
  g++ libcairo2-dev libfreetype-dev libimagequant-dev fonts-dejavu-core fonts-dejavu-extra   # the artwork generator
  xvfb xauth                    # a display for the host's window
  xdotool x11-apps              # the live window's test: synthetic mouse input and a screenshot (xwd)
  bc                            # arithmetic in bench/validate_bench.sh
  python3                       # the check of the host's layers
  procps                        # ps: the kill tests find the processes a run started
  apngdis                       # an independent decoder of the animation, for its test
  fonts-liberation              # Liberation Mono: the fixed-pitch face the host draws "Courier New" texts in
  clang-14 libclang-rt-14-dev   # the native sanitizer build and the fuzz targets (libFuzzer, ASan, UBSan runtimes)
  g++-multilib                  # 32-bit C++ library for them: the records keep their 32-bit layout
  dpkg-dev                      # dpkg-source: apt-get source unpacks the decoder's sources with it
  chromium                      # a real browser, headless, reads the validator's HTML report in its test
  git                           # the kit's tests copy the tree's files and apply the tutorial's steps with it
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  say "adding the i386 architecture (32-bit Wine needs it)"
  "${SUDO[@]}" dpkg --add-architecture i386
  case " ${missing[*]} " in *" wine32:i386 "*) ;; *) missing+=(wine32:i386) ;; esac
fi

if [ ${#missing[@]} -eq 0 ]; then
  say "all packages are installed"
else
  say "installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  say "done"
fi

# The sources of the instruction decoder the validator classifies a
# module's code with (Zydis 4, MIT licence) and of the core library whose
# headers it builds on (Zycore, MIT licence), as Debian packages them, into
# third_party/ (not committed). The build compiles them with the cross
# compiler. What is there is kept.
root="$(cd "$(dirname "$0")/.." && pwd)"
third_party="$root/third_party"
zydis="zydis=4.0.0-1"
zycore="zycore-c=1.4.1-1"
zycore_headers="libzycore-dev=1.4.1-1"

fetch_decoder() {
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
  cd "$root"
  rm -rf "$work"
  say "the decoder's sources are in third_party/"
}

if [ -f "$third_party/zydis/include/Zydis/Zydis.h" ] && [ -f "$third_party/zycore/include/Zycore/Zycore.h" ]; then
  say "the decoder's sources are in third_party/"
else
  fetch_decoder
fi
