#!/usr/bin/env bash
# Builds the page into build-web/site/ (or the directory given): the
# WebAssembly of the core, the page's files and its font. Needs Debian's
# emscripten, node-acorn and fonttools (with python3-brotli).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
# Emscripten's optimiser finds Debian's acorn only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S web -B "$dir" -DCMAKE_BUILD_TYPE=Release 2> >(grep -v "^configure:" >&2) >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
echo "The page: $dir/site/index.html"
