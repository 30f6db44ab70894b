#!/usr/bin/env bash
# Starts the standalone instrument on a virtual display with no sound card, waits for its window,
# closes it with the window's close button and expects a clean exit that saved the settings file.
# Every call to the X server has a bound, and so has the whole run (below ctest's limit): a hang
# fails naming its step.
# Usage: standalone_smoke.sh PATH_TO_APP
set -euo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
bound=150

# shellcheck disable=SC2016 # the script runs in the virtual display's shell
on_display='
    step="the window showing"
    # A call to the X server: 20 s at the most.
    x() {
        local status=0
        timeout -k 5 20 xdotool "$@" || status=$?
        if ((status == 124 || status == 137)); then
            echo "FAILED: $step: xdotool $* did not return within 20 s" >&2
            # From inside $(...) too: the whole run ends.
            kill -TERM $$
            exit 1
        fi
        return "$status"
    }
    "$0" >/dev/null 2>&1 &
    pid=$!
    window=""
    for ((i = 0; i < 600; ++i)); do
        window="$(x search --onlyvisible --name "^Velmarin$" | head -n 1)" || true
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || { echo "FAILED: the instrument quit before it showed its window"; exit 1; }
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAILED: the instrument showed no window within 60 s"; exit 1; }
    eval "$(x getwindowgeometry --shell "$window")"
    # The close button, clicked again every 10 s while the window is still shown (a busy app may
    # not take the first click yet); up to a minute for the app to quit.
    step="closing the window"
    for ((i = 0; i < 600; ++i)); do
        if ((i % 100 == 0)) && x getwindowname "$window" >/dev/null 2>&1; then
            x mousemove $((X + WIDTH - 20)) $((Y + 16)) click 1
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAILED: the instrument did not quit when its window was closed"
        kill -9 "$pid"
        exit 1
    fi
    wait "$pid"
'
status=0
HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout -k 5 "$bound" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c "$on_display" "$app" || status=$?
if ((status == 124 || status == 137)); then
    echo "FAILED: the run on the virtual display did not end within $bound s"
    exit 1
fi
((status == 0)) || exit "$status"

if [ ! -f "$home/.config/Velmarin.settings" ]; then
    echo "the instrument quit without writing its settings file"
    exit 1
fi
