#!/usr/bin/env bash
# Checks a manual page: groff reads it without a warning, and, given the
# program it documents, the page lists the same options and exit codes as
# the program's --help.  Usage: manpage_test.sh PAGE.1 [PROGRAM]
set -euo pipefail

page=$1
program=${2:-}

warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf '%s: groff warns:\n%s\n' "$page" "$warnings"
    exit 1
fi
[ -n "$program" ] || exit 0

# The first word after each .TP in one section, with roff's escapes taken out:
# ".BI \-\-species " text"" gives "--species".
section_tags() {
    awk -v want="$2" '
        /^\.SH/ { sub(/^\.SH[ \t]+/, ""); gsub(/"/, ""); in_section = ($0 == want); next }
        in_section && /^\.TP/ { tag = 1; next }
        in_section && tag {
            tag = 0
            sub(/^\.[A-Z]+[ \t]+/, "")
            gsub(/\\f[BIRP]/, ""); gsub(/\\-/, "-"); gsub(/"/, "")
            split($0, words, /[ \t=]/)
            print words[1]
        }' "$1" | sort -u
}

help=$("$program" --help)
help_options=$(printf '%s\n' "$help" | grep -oE '^ +--[a-z][a-z-]*' | tr -d ' ' | sort -u)
# The codes are the numbers after "Exit status", each followed by what it means.
help_codes=$(printf '%s\n' "$help" | tr '\n' ' ' | sed -n 's/.*[Ee]xit status:*//p' |
    grep -oE '(^|[ ,;:])[0-9]+ [a-z]' | grep -oE '[0-9]+' | sort -u)
page_options=$(section_tags "$page" OPTIONS)
page_codes=$(section_tags "$page" "EXIT STATUS")

status=0
compare() {
    if [ "$2" != "$3" ]; then
        echo "$page and $program --help differ in their $1:"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") |
            sed -n -e 's/^< /  only in --help: /p' -e 's/^> /  only in the page: /p' || true
        status=1
    fi
}
if [ -z "$help_options" ] || [ -z "$help_codes" ]; then
    echo "found no options or no exit codes in $program --help:"
    printf '%s\n' "$help"
    exit 1
fi
compare options "$help_options" "$page_options"
compare "exit codes" "$help_codes" "$page_codes"
if [ "$status" -eq 0 ]; then
    echo "$page agrees with --help: options $(paste -sd' ' <<<"$page_options")," \
        "exit codes $(paste -sd' ' <<<"$page_codes")"
fi
exit "$status"
