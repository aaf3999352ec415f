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
  binutils-mingw-w64-i686       # its objdump: the check of the shipped modules reads their code and imports
  googletest                    # sources under /usr/src/googletest, built with the cross compiler
  wine wine32:i386              # runs the host and the tests
  libstb-dev                    # PNG writing in the panel host (header only)
  g++ libcairo2-dev libfreetype-dev libimagequant-dev fonts-dejavu-core fonts-dejavu-extra   # the artwork generator
  xvfb xauth                    # a display for the host's window
  xdotool x11-apps              # the live window's test: synthetic mouse input and a screenshot (xwd)
  bc                            # arithmetic in the review scripts
  python3                       # the check of the host's layers
  procps                        # ps: the kill tests find the processes a run started
  apngdis                       # an independent decoder of the animation, for its test
  fonts-liberation              # Liberation Mono: the fixed-pitch face the host draws "Courier New" texts in
  clang-14 libclang-rt-14-dev   # the native sanitizer build and the fuzz targets (libFuzzer, ASan, UBSan runtimes)
  g++-multilib                  # 32-bit C++ library for them: the records keep their 32-bit layout
  dpkg-dev                      # dpkg-source: apt-get source unpacks the decoder's sources with it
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

"$(dirname "$0")/fetch-decoder.sh"
