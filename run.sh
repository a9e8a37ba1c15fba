#!/usr/bin/env bash
# Builds the program and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

daisy_install
daisy_build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on; run it under a virtual one: xvfb-run ./run.sh" >&2
    exit 1
fi
exec build/app/daisyworld
