#!/usr/bin/env bash
# Validates the AppStream metadata offline (warnings fail as errors do) and
# checks that its newest release is the version being built, so that
# software centres do not show an older one.
# Usage: metainfo_test.sh METAINFO.xml VERSION
set -euo pipefail

metainfo=$1
version=$2

appstreamcli validate --no-net --pedantic --explain "$metainfo"

newest=$(grep -oE '<release [^>]*version="[^"]*"' "$metainfo" | head -n 1 |
    sed -E 's/.*version="([^"]*)"/\1/')
if [ "$newest" != "$version" ]; then
    echo "$metainfo: the newest release is '$newest', the project's version $version"
    exit 1
fi
