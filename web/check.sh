#!/usr/bin/env bash
# Builds the page (build-web/) and drives it in Debian's Chromium, comparing
# its CSVs with build/'s daisyworld-export and daisyworld-run. The test
# prints what it measured and leaves it in build-web/page-report.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

daisy_install "${DAISY_WEB_PACKAGES[@]}" "${DAISY_BROWSER_PACKAGES[@]}"
# Debian's npm only where no other is installed: it would clash with one
# that comes inside another nodejs package.
command -v npm >/dev/null || daisy_install nodejs npm

web/build.sh build-web >/dev/null
# The page's numbers rest on the conversions library's fallback for the
# floating-point conversions Emscripten lacks: first it must give what the
# standard library gives natively, case for case.
# Emscripten's optimiser finds Debian's acorn only through NODE_PATH.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
    cmake --build build-web --target floatchars_check >/dev/null
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -I conversions -I tests web/test/floatchars_check.cpp \
    conversions/floatchars.cpp conversions/floatcharsfallback.cpp -o build-web/floatchars_check_native
build-web/floatchars_check_native >build-web/floatchars-native.txt
node build-web/floatchars_check.js >build-web/floatchars-web.txt
if ! diff build-web/floatchars-native.txt build-web/floatchars-web.txt >build-web/floatchars.diff; then
    echo "The page's float conversions differ from the standard library's:" >&2
    head -20 build-web/floatchars.diff >&2
    exit 1
fi
echo "The page's float conversions: the same as the standard library's in $(wc -l <build-web/floatchars-native.txt) cases"
(cd web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
rm -f build-web/page-report.txt
DAISY_WEB_SITE=build-web/site DAISY_EXPORT=build/tools/daisyworld-export \
    DAISY_RUN=build/tools/daisyworld-run \
    DAISY_WEB_REPORT=build-web/page-report.txt \
    node --test --test-reporter=tap web/test/page.test.mjs
