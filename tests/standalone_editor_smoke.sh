#!/usr/bin/env bash
# The instrument's editor in the running app, as a player meets it: the window opens at the
# editor's 1100 x 825 inside JUCE's own frame; a click on a key of the on-screen keyboard sounds
# through the engine; a computer key plays its note and the keyboard draws it held; the window
# resizes and the canvas scales with it; the wrapper's "Reset to default state" builds the editor
# anew. Screenshots for people go to SNAPSHOT_DIR. Skips (status 77) where jackd or Xvfb cannot
# run.
# Usage: standalone_editor_smoke.sh PATH_TO_APP SNAPSHOT_DIR
# shellcheck disable=SC2154 # X, Y, WIDTH, HEIGHT come from xdotool; peak_N from the recording's stats
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/standalone_harness.sh"

snapshots="$2"
mkdir -p "$snapshots"
command -v import >/dev/null || harness_fail "import is not installed (scripts/setup.sh installs imagemagick)"

harness_start "$1"
window="$(harness_window)"
[ -n "$window" ] || harness_fail "the app showed no window"
sleep 1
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

expect_pixel() {
    local shot="$1" x="$2" y="$3" want="$4" what="$5" got
    got="$(editor_pixel "$shot" "$x" "$y")"
    [ "$got" = "$want" ] || harness_fail "$what: the editor's pixel ($x, $y) is #$got, not #$want"
}

screenshot "$HARNESS_DIR/opened"
cp "$HARNESS_DIR/opened.png" "$snapshots/standalone-window.png"
expect_pixel "$HARNESS_DIR/opened" 5 5 271813 "front tab"
expect_pixel "$HARNESS_DIR/opened" 200 20 3e3937 "background tab's plate"
expect_pixel "$HARNESS_DIR/opened" 182 800 eae8eb "white key"

# Note 72, above the split point: the 15th white key from note 48, x 1022 to 1095 on the canvas.
xdotool mousemove $((left + 1040)) $((top + 584 + 200)) mousedown 1
harness_record 1 "$HARNESS_DIR/click.wav"
xdotool mouseup 1
sleep 0.3
screenshot "$HARNESS_DIR/hover"
expect_pixel "$HARNESS_DIR/hover" 1040 790 ebba7f "key under the mouse"
eval "$(harness_wav_stats "$HARNESS_DIR/click.wav")" || harness_fail "the recording is not finite"
if [ "$peak_1" = 0 ] || [ "$peak_2" = 0 ]; then
    harness_fail "a click on a key made no sound: peaks $peak_1, $peak_2"
fi
echo "a click on note 72 sounded with peaks $peak_1, $peak_2"

# The click gave the keyboard the focus; "a" plays note 72 (mapping octave 6) and draws it held.
xdotool mousemove $((left + 900)) $((top + 300))
sleep 0.5
xdotool keydown a
sleep 0.5
screenshot "$HARNESS_DIR/held"
xdotool keyup a
cp "$HARNESS_DIR/held.png" "$snapshots/standalone-key-held.png"
expect_pixel "$HARNESS_DIR/held" 1040 790 f5ce93 "key held by the computer key"
expect_pixel "$HARNESS_DIR/held" 182 790 eae8eb "a key not held"

# A smaller window: the canvas scales to min(800 / 1100, 666 / 825) and is centred.
xdotool windowsize "$window" 800 700
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH == 800 && HEIGHT == 700)) || harness_fail "the window did not resize: ${WIDTH} x ${HEIGHT}"
screenshot "$HARNESS_DIR/resized"
cp "$HARNESS_DIR/resized.png" "$snapshots/standalone-window-800x700.png"
# Scale 792 / 1100 = 0.72: the canvas is 792 x 594 at (0, 36) in the 792 x 666 editor.
expect_pixel "$HARNESS_DIR/resized" 3 38 271813 "front tab, scaled"
expect_pixel "$HARNESS_DIR/resized" 400 10 3e3937 "letter-boxing above the canvas"

# The wrapper's "Reset to default state" (the menu's last item) replaces the processor, so the
# editor is deleted and built again.
xdotool mousemove $((X + 30)) $((Y + 14)) click 1
sleep 1
screenshot "$HARNESS_DIR/menu"
cp "$HARNESS_DIR/menu.png" "$snapshots/standalone-options-menu.png"
xdotool key Up
sleep 0.3
xdotool key Return
sleep 1
kill -0 "$HARNESS_APP_PID" 2>/dev/null || harness_fail "the app quit on \"Reset to default state\""
screenshot "$HARNESS_DIR/reset"
cp "$HARNESS_DIR/reset.png" "$snapshots/standalone-after-reset.png"
# The new editor brings the window back to its own size.
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH == 1100 + 2 * border && HEIGHT == 825 + title + 2 * border)) ||
    harness_fail "after the reset the window is ${WIDTH} x ${HEIGHT}, not the new editor's size"
expect_pixel "$HARNESS_DIR/reset" 5 5 271813 "front tab after the reset"
expect_pixel "$HARNESS_DIR/reset" 182 800 eae8eb "white key after the reset"

status=0
harness_close_window || status=$?
((status == 0)) || harness_fail "the app did not quit cleanly from its close button (status $status)"
echo "the editor opened at 1100 x 825, played a clicked key, drew a held key, scaled to 800 x 700 and came back after a reset"
