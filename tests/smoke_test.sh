#!/usr/bin/env bash
# Starts the program on a virtual X server, waits for its window, checks on a
# screenshot that the chart is there, then presses "Exit" and checks that the
# program ends.  Usage: smoke_test.sh DAISYWORLD SCREENGRAB [SCREENSHOT.png]
# With QT_SCALE_FACTOR set, the program runs at that scale and the chart is
# looked for at that many device pixels per layout pixel.
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail

if [ -z "${SMOKE_ON_XVFB:-}" ]; then
    for tool in xvfb-run Xvfb xauth xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "smoke_window skipped: $tool is not installed (scripts/setup.sh installs it)"
            exit 77
        fi
    done
    exec env SMOKE_ON_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

app=$1
grab=$2
shot=${3:-}
title="Tolver's DaisyWorld Simulator"
scale=${QT_SCALE_FACTOR:-1}
# A layout position in the window's device pixels.
device() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }
export QT_QPA_PLATFORM=xcb
# For sanitizer builds: a desktop session's libraries keep memory to the end.
here=$(dirname "$0")
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$app" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
if [ -z "$window" ]; then
    echo "no window \"$title\" within 20 s"
    exit 1
fi
echo "window $window: $(xdotool getwindowname "$window")"

# The first paint may come a little after the window is mapped.
found=
for _ in $(seq 40); do
    # The grabber itself reads the screen unscaled.
    if env -u QT_SCALE_FACTOR "$grab" --scale "$scale" "$window" ${shot:+"$shot"}; then
        found=1
        break
    fi
    sleep 0.5
done
if [ -z "$found" ]; then
    echo "the chart is not on the screen"
    exit 1
fi

# "Exit" sits at 616, 104 (57 x 25) in the window's layout.
xdotool mousemove --window "$window" "$(device 644)" "$(device 116)" click 1
for _ in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after \"Exit\""
    exit 1
fi
trap - EXIT
wait "$pid" && status=0 || status=$?
echo "the program ended with status $status"
exit "$status"
