#!/usr/bin/env bash
# Starts the standalone instrument on a virtual display with no sound card, waits for its window,
# closes it with the window's close button and expects a clean exit that saved the settings file.
# Usage: standalone_smoke.sh PATH_TO_APP
set -euo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$0" >/dev/null 2>&1 &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Velmarin$" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The close button, clicked again every 10 s while the window is still shown (a busy app may
    # not take the first click yet); up to a minute for the app to quit.
    for i in $(seq 0 599); do
        if ((i % 100 == 0)) && xdotool getwindowname "$window" >/dev/null 2>&1; then
            xdotool mousemove $((X + WIDTH - 20)) $((Y + 16)) click 1
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the instrument did not quit when its window was closed"
        kill -9 "$pid"
        exit 1
    fi
    wait "$pid"
' "$app"

if [ ! -f "$home/.config/Velmarin.settings" ]; then
    echo "the instrument quit without writing its settings file"
    exit 1
fi
