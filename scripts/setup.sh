#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Cuplora need.
# Skips what is already installed. With --fuzz, also what the fuzz build needs. As a non-root user it prints the one command to run and fails.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config
  # window, input, renderer, text, pictures, sound
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core fonts-nanum fonts-vlgothic
  # data, services
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libspdlog-dev libfmt-dev libcli11-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  # promotion video
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # desktop notifications, JPEG pictures; the notification tests run a private session bus
  libnotify-dev libglib2.0-dev libjpeg62-turbo-dev dbus-daemon
  # the installed tree's tests validate its desktop entry and AppStream metadata
  desktop-file-utils appstream
)

# The fuzz build (scripts/fuzz-smoke.sh, CUPLORA_FUZZ) needs clang and its libFuzzer runtime as well.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages; run as root:" >&2
  echo "apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
