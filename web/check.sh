#!/usr/bin/env bash
# Builds the page (build-web/) and drives it in Debian's Chromium, comparing
# its CSV with build/'s daisyworld-export. The test prints what it measured
# and leaves it in build-web/page-report.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

daisy_install "${DAISY_WEB_PACKAGES[@]}" "${DAISY_BROWSER_PACKAGES[@]}"
# Debian's npm only where no other is installed: it would clash with one
# that comes inside another nodejs package.
command -v npm >/dev/null || daisy_install nodejs npm

web/build.sh build-web >/dev/null
# The page's numbers rest on its own float conversions: first they must
# agree with the standard library's.
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -I web/src web/test/floatcharconv_check.cpp \
    -o build-web/floatcharconv_check
build-web/floatcharconv_check
(cd web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
rm -f build-web/page-report.txt
DAISY_WEB_SITE=build-web/site DAISY_EXPORT=build/tools/daisyworld-export \
    DAISY_WEB_REPORT=build-web/page-report.txt \
    node --test --test-reporter=tap web/test/page.test.mjs
