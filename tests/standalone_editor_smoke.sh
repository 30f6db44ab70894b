#!/usr/bin/env bash
# The instrument's editor in the running app, as a player meets it: the window opens at the
# editor's 1100 x 825 inside JUCE's own frame; a click on a key of the on-screen keyboard sounds
# through the engine; a computer key plays its note and the keyboard draws it held; the window
# resizes and the canvas scales with it; the wrapper's "Reset to default state" builds the editor
# anew. Every check waits for what it checks (screenshots taken until the pixels show it, a
# recording made until it holds sound), with a deadline only as a guard against a hang.
# Screenshots for people go to SNAPSHOT_DIR. Skips (status 77) where jackd or Xvfb cannot run.
# Usage: standalone_editor_smoke.sh PATH_TO_APP SNAPSHOT_DIR
# shellcheck disable=SC2154 # X, Y, WIDTH, HEIGHT come from xdotool; peak_N from the recording's stats
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/standalone_harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/standalone_player.sh"

snapshots="$2"
mkdir -p "$snapshots"
command -v import >/dev/null || harness_fail "import is not installed (scripts/setup.sh installs imagemagick)"

deadline=60
harness_start "$1"
window="$(harness_window)"
[ -n "$window" ] || harness_fail "the app showed no window"
eval "$(xdotool getwindowgeometry --shell "$window")"

# JUCE draws the window's frame itself: a 4-pixel border all round and a 26-pixel title bar.
border=4
title=26
((WIDTH == 1100 + 2 * border && HEIGHT == 825 + title + 2 * border)) ||
    harness_fail "the window is ${WIDTH} x ${HEIGHT}, not the editor's 1100 x 825 in its frame"
echo "window at ($X, $Y), ${WIDTH} x ${HEIGHT}"
left=$((X + border))
top=$((Y + border + title))

# Writes the screen to FILE.png (for people) and FILE.ppm (for pixel reads).
screenshot() {
    import -window root "$1.png"
    import -window root -depth 8 "$1.ppm"
}

# Prints the colour of the editor's pixel (x, y) in a screenshot as rrggbb.
editor_pixel() {
    python3 - "$1.ppm" $((left + $2)) $((top + $3)) <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:  # P6, width, height, maximum, separated by whitespace
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
width = int(fields[1])
x, y = int(sys.argv[2]), int(sys.argv[3])
offset = pos + 1 + 3 * (y * width + x)
print(data[offset:offset + 3].hex())
EOF
}

# Takes screenshots into SHOT until the editor's pixels show the colours (X Y RRGGBB WHAT
# ...), failing with what the last one showed after the deadline.
expect_pixels() {
    local shot="$1" end=$((SECONDS + deadline)) seen args got
    shift
    harness_substep "screenshots until they show $(basename "$shot")"
    while :; do
        screenshot "$shot"
        seen="" args=("$@")
        while [ ${#args[@]} -ge 4 ]; do
            got="$(editor_pixel "$shot" "${args[0]}" "${args[1]}")"
            [ "$got" = "${args[2]}" ] ||
                seen="$seen; ${args[3]}: the editor's pixel (${args[0]}, ${args[1]}) is #$got, not #${args[2]}"
            args=("${args[@]:4}")
        done
        [ -n "$seen" ] || return 0
        ((SECONDS < end)) || harness_fail "after $deadline s${seen}"
        sleep 0.1
    done
}

# Waits until the window has SIZE (W x H).
expect_size() {
    local end=$((SECONDS + deadline))
    while :; do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "${WIDTH} x ${HEIGHT}" = "$1" ] && return 0
        ((SECONDS < end)) || harness_fail "$2: the window is ${WIDTH} x ${HEIGHT}, not $1"
        sleep 0.1
    done
}

expect_pixels "$HARNESS_DIR/opened" 5 5 271813 "front tab" 200 20 3e3937 "background tab's plate" \
    182 800 eae8eb "white key"
cp "$HARNESS_DIR/opened.png" "$snapshots/standalone-window.png"

# Note 72, above the split point: the 15th white key from note 48, x 1022 to 1095 on the canvas.
# Recorded a second at a time while the key is down, until a recording holds its sound.
harness_step "a click on note 72 sounding"
xdotool mousemove $((left + 1040)) $((top + 584 + 200)) mousedown 1
end=$((SECONDS + deadline))
while :; do
    harness_record 1 "$HARNESS_DIR/click.wav"
    eval "$(harness_wav_stats "$HARNESS_DIR/click.wav")" || harness_fail "the recording is not finite"
    [ "$peak_1" = 0 ] || [ "$peak_2" = 0 ] || break
    ((SECONDS < end)) || harness_fail "a click on a key made no sound in $deadline s: peaks $peak_1, $peak_2"
done
xdotool mouseup 1
echo "a click on note 72 sounded with peaks $peak_1, $peak_2"
expect_pixels "$HARNESS_DIR/hover" 1040 790 ebba7f "key under the mouse"

# The click gave the keyboard the focus; "a" plays note 72 (mapping octave 6) and draws it held.
xdotool mousemove $((left + 900)) $((top + 300))
xdotool keydown a
expect_pixels "$HARNESS_DIR/held" 1040 790 f5ce93 "key held by the computer key" 182 790 eae8eb "a key not held"
xdotool keyup a
cp "$HARNESS_DIR/held.png" "$snapshots/standalone-key-held.png"

# A smaller window: the canvas scales to min(800 / 1100, 666 / 825) and is centred.
harness_step "resizing the window to 800 x 700"
xdotool windowsize "$window" 800 700
expect_size "800 x 700" "the window did not resize"
# Scale 792 / 1100 = 0.72: the canvas is 792 x 594 at (0, 36) in the 792 x 666 editor.
expect_pixels "$HARNESS_DIR/resized" 3 38 271813 "front tab, scaled" 400 10 3e3937 "letter-boxing above the canvas"
cp "$HARNESS_DIR/resized.png" "$snapshots/standalone-window-800x700.png"

# The Options menu, open, for people to see; then closed with Escape.
harness_step "the Options menu, opened and closed"
xdotool mousemove $((X + 30)) $((Y + 14)) click 1
timeout "$deadline" xdotool search --sync --onlyvisible --name '^menu$' >/dev/null ||
    harness_fail "the Options menu did not open"
# A popup draws itself once shown (the player's pace).
sleep 0.5
screenshot "$HARNESS_DIR/menu"
cp "$HARNESS_DIR/menu.png" "$snapshots/standalone-options-menu.png"
menu_closed() {
    ! xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1 && return 0
    xdotool key Escape
    return 1
}
player_wait "the Options menu closing" "$deadline" menu_closed
# The wrapper's "Reset to default state" replaces the processor, so the editor is deleted and
# built again.
PLAYER_BORDER=$border PLAYER_TITLE=$((title + border))
player_window
player_menu "Reset to default state"
# The new editor brings the window back to its own size.
expect_size "$((1100 + 2 * border)) x $((825 + title + 2 * border))" "after the reset"
kill -0 "$HARNESS_APP_PID" 2>/dev/null || harness_fail "the app quit on \"Reset to default state\""
expect_pixels "$HARNESS_DIR/reset" 5 5 271813 "front tab after the reset" 182 800 eae8eb "white key after the reset"
cp "$HARNESS_DIR/reset.png" "$snapshots/standalone-after-reset.png"

status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly from its close button (status $status)"
echo "the editor opened at 1100 x 825, played a clicked key, drew a held key, scaled to 800 x 700 and came back after a reset"
