#!/usr/bin/env bash
# Every place that states the version must state the project's, or a
# release goes out saying two things about itself. Checks CITATION.cff,
# CHANGELOG.md, Debian's changelog, the AppStream metadata's newest release,
# the tools' --version and, where it is built, the Python module's
# __version__; and that the citation file, the metadata and CHANGELOG.md
# give that release the same date. Reports every disagreement, not only the
# first.
# Usage: version_test.sh VERSION SOURCE_DIR METAINFO.xml EXPORT SCAN RUN [PYTHON MODULE_DIR]
set -euo pipefail

if [ $# -ne 6 ] && [ $# -ne 8 ]; then
    echo "usage: $0 VERSION SOURCE_DIR METAINFO.xml EXPORT SCAN RUN [PYTHON MODULE_DIR]" >&2
    exit 2
fi
version=$1
source_dir=$2
metainfo=$3
export_tool=$4
scan_tool=$5
run_tool=$6
python=${7:-}
module_dir=
# Absolute: the module is imported from another folder.
[ -z "$python" ] || module_dir=$(realpath "$8")

failures=0
# expect WHAT VALUE WANTED [WHOSE]: WHOSE says where WANTED comes from.
expect() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1 is $2"
    else
        echo "FAIL: $1 is '$2', not $3${4:+ ($4)}"
        failures=$((failures + 1))
    fi
}

# A missing file or field reads as empty, which expect reports.
first_match() { grep -m 1 -oE "$1" "$2" 2>/dev/null || true; }
unquote() { sed -E "s/^[\"']//; s/[\"']\$//"; }

citation=$source_dir/CITATION.cff
cff_version=$(first_match '^version:.*' "$citation" | sed -E 's/^version:[[:space:]]*//' | unquote)
cff_date=$(first_match '^date-released:.*' "$citation" |
    sed -E 's/^date-released:[[:space:]]*//' | unquote)
expect "$citation's version" "$cff_version" "$version"

release=$(first_match '<release [^>]*>' "$metainfo")
release_version=$(sed -nE 's/.*version="([^"]*)".*/\1/p' <<<"$release")
release_date=$(sed -nE 's/.*date="([^"]*)".*/\1/p' <<<"$release")
expect "$metainfo's newest release" "$release_version" "$version"

# Debian's version is the upstream one and a revision of the packaging.
debian=$(first_match '^daisyworld \([^)]*\)' "$source_dir/packaging/changelog.Debian" |
    sed -E 's/^daisyworld \((.*)-[^-]*\)$/\1/')
expect "packaging/changelog.Debian's newest entry" "$debian" "$version"

# Keep a Changelog's headings: "## [1.1.0] - 2026-12-15", perhaps below an
# "## [Unreleased]" that has no number yet.
heading=$(first_match '^## \[[0-9][^]]*\]( - [0-9-]+)?' "$source_dir/CHANGELOG.md")
changelog_version=$(sed -nE 's/^## \[([^]]*)\].*/\1/p' <<<"$heading")
changelog_date=$(sed -nE 's/^## \[[^]]*\] - (.*)/\1/p' <<<"$heading")
expect "CHANGELOG.md's newest version" "$changelog_version" "$version"

expect "$citation's date-released" "$cff_date" "$release_date" "the metadata's"
expect "CHANGELOG.md's date of $changelog_version" "$changelog_date" "$release_date" "the metadata's"

expect "daisyworld-export --version" "$("$export_tool" --version || true)" \
    "daisyworld-export $version"
expect "daisyworld-scan --version" "$("$scan_tool" --version || true)" "daisyworld-scan $version"
expect "daisyworld-run --version" "$("$run_tool" --version || true)" "daisyworld-run $version"

if [ -n "$python" ]; then
    # From / so that no folder of the source tree comes before MODULE_DIR.
    got=$(cd / && PYTHONPATH=$module_dir PYTHONDONTWRITEBYTECODE=1 "$python" -c \
        'import daisyworld; print(daisyworld.__version__)') || true
    expect "the Python module's __version__" "$got" "$version"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures place(s) disagree with the project's version $version"
    exit 1
fi
