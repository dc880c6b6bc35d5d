#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with, and only those that are missing.
# One list for the whole suite: add a package here when a component starts to need it.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev          # libFuzzer targets
  # libraries
  libsdl2-dev                       # windows, events, input, presentation
  qt6-base-dev                      # dialogs, message boxes, stand-alone programs
  zlib1g-dev
  libcurl4-openssl-dev              # updater: HTTP downloads from the patch server
  busybox                           # updater tests: a loopback HTTP server for the patch tree
  ngircd                            # chat tests: a loopback IRC server
  dante-server                      # chat tests: a loopback SOCKS4 proxy
  libopenal-dev                     # positional audio driver: mixing, 3D sources, loopback rendering
  libmpg123-dev                     # audio drivers: MP3 music
  libfluidsynth-dev                 # audio drivers: MIDI music
  timgm6mb-soundfont                # General MIDI sound font for FluidSynth (the small one)
  libpng-dev                        # quorin-art: PNG frames and pictures in and out
  libfreetype-dev                   # display driver: glyph rendering for the game's fonts
  libfontconfig-dev                 # display driver: face names resolved to installed fonts
  libenet-dev                       # Corvane's message sessions (the DirectPlay comm driver, the test peer)
  fonts-liberation                  # faces metric-compatible with Arial and Times New Roman
  fonts-dejavu-core                 # broad-coverage faces for characters the chosen face lacks
  fonts-wqy-microhei                # Chinese, Japanese and Korean glyphs for the font fallback
  desktop-file-utils                # package test: desktop-file-validate for the .desktop entries
  appstream                         # package test: appstreamcli validates the metainfo file
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Server packages may start their service when installed; tests start their own instances on
# loopback, so none may keep running on a public port.
for service in ngircd danted; do
  "${sudo_cmd[@]}" service "$service" stop >/dev/null 2>&1 || true
done
