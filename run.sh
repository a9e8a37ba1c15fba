#!/usr/bin/env bash
# Builds the program and starts its window.
#   ./run.sh --web   builds the web page and serves it on localhost instead
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

if [ "${1:-}" = "--web" ]; then
    daisy_install "${DAISY_WEB_PACKAGES[@]}"
    web/build.sh build-web >/dev/null
    port=${DAISY_WEB_PORT:-8000}
    echo "DaisyWorld in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi

daisy_install
daisy_build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on; run it under a virtual one: xvfb-run ./run.sh" >&2
    exit 1
fi
exec build/window/daisyworld
