#!/usr/bin/env bash
# font.sh FONT DIR: writes DIR/font.css, the page's font face with FONT cut
# to Latin-1 inside it as WOFF2. The font's licence (site/DejaVuSans-
# LICENSE.txt) travels with every copy.
set -euo pipefail
font=$1
dir=$2
mkdir -p "$dir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

pyftsubset "$font" --unicodes=U+0020-007E,U+00A0-00FF --flavor=woff2 --no-hinting \
    --desubroutinize --output-file="$tmp/font.woff2" 2>/dev/null
{
    echo "/* DejaVu Sans, Latin-1 only: Copyright (c) 2003 by Bitstream, Inc.;"
    echo "   DejaVu changes are in the public domain. Licence: DejaVuSans-LICENSE.txt */"
    echo "@font-face {"
    echo "    font-family: \"DejaVu Sans\";"
    echo "    src: url(data:font/woff2;base64,$(base64 -w0 "$tmp/font.woff2")) format(\"woff2\");"
    echo "    unicode-range: U+0020-007E, U+00A0-00FF;"
    echo "}"
} >"$tmp/font.css"
mv "$tmp/font.css" "$dir/font.css"
