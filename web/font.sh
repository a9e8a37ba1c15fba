#!/usr/bin/env bash
# font.sh DIR FONT FAMILY LICENCE [FONT FAMILY LICENCE ...]: writes
# DIR/font.css, each FONT cut to Latin-1 inside it as WOFF2, under the
# family name FAMILY. LICENCE names the font's licence file, which travels
# with every copy (site/DejaVuSans-LICENSE.txt, site/LiberationSans-
# LICENSE.txt).
#
# A cut font is a modified one: a font whose licence reserves its name
# (Liberation's does) is renamed to FAMILY inside the file as well.
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

: >"$tmp/font.css"
while [ $# -gt 0 ]; do
    font=$1 family=$2 licence=$3
    shift 3
    pyftsubset "$font" --unicodes=U+0020-007E,U+00A0-00FF --flavor=woff2 --no-hinting \
        --desubroutinize --output-file="$tmp/font.woff2" 2>/dev/null
    # Debian's fonttools lives beside Debian's python3, whatever python3
    # comes first on PATH.
    notice=$(/usr/bin/python3 - "$tmp/font.woff2" "$family" <<'EOF'
import sys
from fontTools.ttLib import TTFont

path, family = sys.argv[1], sys.argv[2]
font = TTFont(path)
names = font["name"]
if names.getDebugName(1) != family:
    style = names.getDebugName(2) or "Regular"
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16, 17):
            names.removeNames(nameID=record.nameID)
    for name_id, text in ((1, family), (2, style), (4, f"{family} {style}"),
                          (6, f"{family.replace(' ', '')}-{style}")):
        names.setName(text, name_id, 3, 1, 0x409)
    font.save(path)
print(" ".join(names.getDebugName(0).split()))
EOF
)
    {
        echo "/* $family: $(basename "$font") cut to Latin-1. $notice"
        echo "   Licence: $licence */"
        echo "@font-face {"
        echo "    font-family: \"$family\";"
        echo "    src: url(data:font/woff2;base64,$(base64 -w0 "$tmp/font.woff2")) format(\"woff2\");"
        echo "    unicode-range: U+0020-007E, U+00A0-00FF;"
        echo "}"
    } >>"$tmp/font.css"
done
mv "$tmp/font.css" "$dir/font.css"
