#!/usr/bin/env bash
# The rule the tests of the running app judge their recordings by, on small synthetic recordings
# and with no machine to spoil them (no X, no JACK): the player's helpers and the recording's
# analysis as the app tests use them, JACK's log and the recorders' reports written by hand.
# Each case plays its takes one after another, as player_try plays an action again: a wrong
# verdict after a period past JACK's client timeout, or after the recorder lost data, is played
# again; a wrong verdict with none of that (a period that only began late among them) fails at
# once, saying what was heard; a right one passes whatever the machine did. "Midi Panic" on a held chord is judged as the end-to-end
# test judges it: the chord held at its level for the last second before the click and up to it,
# a gap in the held sound told from the panic's fade into a lasting silence. A note is judged
# held until its key was let go. Then the recorder's loss count, read from console logs.
# Usage: recording_rule_test.sh (VELMARIN_RULE_VERBOSE=1 shows what each case printed)
set -euo pipefail
# The cases run in command substitutions: they stop at a failing command as a test script does.
shopt -s inherit_errexit
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/standalone_harness.sh"
source "$here/standalone_player.sh"
unset DISPLAY
# The recordings are judged as the synchronous server makes them.
HARNESS_JACK_IS_SYNC=1

scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmarin-rule.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/started"
python="$(player_python)"

# Takes, as synthetic_recording.py pieces: the held chord and the panic's 10 ms fade into a
# second of silence, with what the machine or the app may do to it. "^" is where the recording
# stood when the player ended the sound (clicked "Midi Panic", let go of the key): the panic is
# judged held on what comes before it, everything else on the whole take.
plain="chord:1 ^ fade:10 silence:1.2"
gap="chord:0.6 zeros:1 chord:0.4 ^ fade:10 silence:1.2"
gap_repeat="chord:0.6 zeros:1 chord:0.4 ^ fade:10:1 silence:1.2"
repeat_in_fade="chord:1 ^ fade:10:1 silence:1.2"
sounds_again="chord:1 ^ fade:10 silence:0.2 chord:0.5 silence:1.2"
slow_fall="chord:1 ^ fade:100 silence:1.2"
# A chord that stopped by itself before the click: what the panic's fall alone took for a fall.
stopped="chord:0.05 silence:1.5 ^ silence:1.2"
stopped_later="chord:0.4 silence:1.5 ^ silence:1.2"
# Held the second the panic waits for, then stopped before the click.
stopped_before_click="chord:1.2 silence:0.3 ^ silence:1.2"
steady_note="chord:1.5 silence:0.5"
# Notes let go at 1.5 s: held to there, or stopped by themselves earlier.
note_held="chord:1.5 ^ fade:10 silence:0.5"
note_stopped="chord:0.6 silence:0.9 ^ silence:0.5"
ring_held="chord:1.5 ^ fade:10 ring:0.6:-20 silence:0.5"
ring_stopped="chord:0.6 fade:10 ring:0.9:-20 ^ silence:0.5"
# A chord with a faint tone (as a sample's loop leaves one) 2 cents from a partial of note 76, with
# that note and without it: the faint tone is not the note.
faint_with="faint:5940:-45 chord:1.5:72,76,79 ^ fade:10 silence:0.5"
faint_without="faint:5940:-45 chord:1.5:72,79 ^ fade:10 silence:0.5"
# What the machine did during a take (before an "@"), as the synchronous server logs it: a period
# past the client timeout (JACK's two reports of one: the graph's wait, or the wait for the
# driver's slaves, ran out), which can spoil a recording; a period that only began late (the
# server waited for a client the machine delayed), which cannot; or the recorder lost data. A
# take without one had the machine quiet.
declare -A machine_line=(
    [timeout]="JackAudioDriver::ProcessGraphSync: SuspendRefNum error, engine may now behave abnormally!!"
    [timeout-slaves]="JackAudioDriver::ProcessGraphSync: ProcessWriteSlaves error, engine may now behave abnormally!!"
    [late-start]="JackTimedDriver::Process XRun = 150150 usec"
)

# The judge for a case ("panic", as the end-to-end test judges "Midi Panic", or a command of the
# analysis), then its takes (the last one is played again as long as it is asked for), then what
# must come of it: "right N" (right at the Nth attempt) or "wrong N" (the test fails at the Nth),
# and a text the output must hold. Fields apart by "|", takes by ";".
panic="panic"
# The synthetic chord's top note, 84, sounds only partials of 72, its octave: it is heard as 72.
chord="notes 72 76 79"
cases=(
    "$panic|timeout@$gap;$plain|right 2|a gap in the held sound (silent for 5.3 ms at 0.597 s"
    "$panic|$gap|wrong 1|a gap in the held sound (silent for 5.3 ms at 0.597 s"
    "$panic|timeout@$gap_repeat;$plain|right 2|a gap in the held sound (silent for 5.3 ms"
    "$panic|$gap_repeat|wrong 1|a gap in the held sound (silent for 5.3 ms"
    "$panic|timeout@$plain|right 1|seen=\"fade\""
    "$panic|$plain|right 1|fall_ms=10.67"
    "$panic|timeout@$repeat_in_fade|right 1|repeated_blocks=1"
    "$panic|$repeat_in_fade|right 1|fall_ms=16.00"
    "$panic|timeout-slaves@$gap;$plain|right 2|JACK went on past its client timeout 1 times"
    "$panic|lost@$gap;$plain|right 2|the recorder lost data 1 times"
    "$panic|late-start@$gap|wrong 1|went on past its client timeout nowhere between the mark and the verdict"
    "$panic|timeout@$gap|wrong 5|wrong in each of 5 attempts"
    "$panic|$sounds_again|wrong 1|the sound came back after 202.7 ms of silence"
    "$panic|timeout@$sounds_again;$plain|right 2|the sound came back after 202.7 ms"
    "$panic|$slow_fall|wrong 1|it took 90.67 ms to fall silent, more than 35.33 ms"
    "level -30 0.5|$steady_note|wrong 1|the steady level is"
    "level -30 0.5|timeout@$steady_note;$steady_note|wrong 2|the steady level is"
    "$panic|$stopped|wrong 1|the held sound was at its level for 0.048 s (from 0.000 s), then silent for 1.499 s so far: it stopped by itself"
    "$panic|$stopped_later|wrong 1|the held sound was at its level for 0.400 s (from 0.000 s), then silent for 1.499 s so far"
    "$panic|timeout@$stopped;$plain|right 2|the held sound was at its level for 0.048 s"
    "fall 256 35.33 1|${stopped/^/}|wrong 1|the held sound was at its level for 0.048 s (from 0.000 s), then silent for 2.699 s: it stopped by itself"
    "fall 256 35.33 1|$stopped_before_click|wrong 1|the held sound left its level at 1.200 s, 0.299 s before 1.499 s"
    "fall 256 35.33 1|${stopped_before_click/^/}|right 1|held_s=1.200"
    "$chord|$note_held|right 1|stray_partials=0"
    "$chord|$note_stopped|wrong 1|the held sound left its level at 0.600 s, 0.899 s before 1.499 s"
    "level -28.2 0.5|$note_held|right 1|level_db=-28.16"
    "level -28.2 0.5|$note_stopped|wrong 1|the held sound left its level at 0.600 s"
    "tail at-least -60|$ring_held|right 1|tail_db=-2"
    "tail at-least -60|$ring_stopped|wrong 1|the held sound left its level at 0.600 s"
    "tail at-most -80|$note_stopped|wrong 1|the held sound left its level at 0.600 s"
    "$chord|$faint_with|right 1|cents_76=-0.00"
    "$chord|$faint_without|wrong 1|note 76: none of its partials sounds (the strongest, at 5940.0 Hz, is -45.0 dB)"
)

# The recording as far as PIECES (the player's action comes after them).
record() {
    # shellcheck disable=SC2086 # the take's pieces
    "$python" "$here/synthetic_recording.py" "$PLAYER_LISTENING" $1 ||
        harness_fail "synthetic_recording.py could not write $1"
}

# One attempt: the next take arrives in the recording (with what the machine did meanwhile in
# JACK's log or the recorder's report), then the judge rules on it.
take_attempt() {
    local take="${takes[$next_take]}" doing="" size=""
    ((next_take + 1 >= ${#takes[@]})) || next_take=$((next_take + 1))
    if [[ "$take" == *@* ]]; then
        doing="${take%%@*}" take="${take#*@}"
    fi
    case "$doing" in
        "") ;;
        lost) echo "jack_capture failed with a total of 1 overruns." >>"$HARNESS_DIR/capture.log" ;;
        *) echo "${machine_line[$doing]}" >>"$HARNESS_DIR/jackd.log" ;;
    esac
    if [ "$judge" = panic ]; then
        [[ "$take" == *^* ]] || harness_fail "the panic's take $take has no ^"
        record "${take%%^*}"
        player_judge_ended 256 35.33 1 record "${take/^/}"
        return
    fi
    if [[ "$take" == *^* ]]; then
        record "${take%%^*}"
        size="$(player_recorded_size)"
    fi
    record "${take/^/}"
    # shellcheck disable=SC2086 # the judge's command and arguments
    player_judge $judge ${size:+--held-until-size "$size"}
}

indented() {
    printf '    %s\n' "${1//$'\n'/$'\n'    }"
}

failures=0
number=0
for case in "${cases[@]}"; do
    number=$((number + 1))
    IFS='|' read -r judge take_list expected text <<<"$case"
    IFS=';' read -r -a takes <<<"$take_list"
    next_take=0
    HARNESS_DIR="$scratch/case-$number"
    mkdir -p "$HARNESS_DIR"
    : >"$HARNESS_DIR/jackd.log"
    : >"$HARNESS_DIR/capture.log"
    PLAYER_LISTENING="$HARNESS_DIR/recording.wav" PLAYER_LISTENER_PID="" PLAYER_MARK=0
    status=0
    output="$(
        player_try "case $number ($judge)" take_attempt
        printf 'verdict: %s\n' "$PLAYER_RESULT"
    )" || status=$?
    again="$(grep -c 'played again$' <<<"$output" || true)"
    verdict="right"
    ((status == 0)) || verdict="wrong"
    verdict="$verdict $((again + 1))"
    if [ "$verdict" = "$expected" ] && [[ "$output" == *"$text"* ]]; then
        echo "case $number: $expected, as expected ($take_list)"
        [ -z "${VELMARIN_RULE_VERBOSE:-}" ] || indented "$output"
    else
        failures=$((failures + 1))
        echo "case $number ($take_list): expected $expected with \"$text\", came $verdict (status $status):"
        indented "$output"
    fi
done
# The recorder's loss count from its console (as jack_capture writes it, a line a second, in
# colour) and from the reports of recordings of a fixed length: the console's counts line by line
# ("half:N", a last line caught half-written with N so far), the reports, the count to read. A
# count cut short or not there yet is not read.
console_text() {
    local count
    for count in "$@"; do
        printf '\033[1A\033[0m\033[32mBuffer: 4.01s./4.01s    Time: 0.01m.   DHP: [ ]  Overruns: %s' "${count#half:}"
        [[ "$count" == half:* ]] || printf '  Xruns: 0\033[0m\n'
    done
}
loss_cases=(
    "0 0|0|0"
    "0 3|0|3"
    "3 half:|0|3"
    "11 12 half:1|0|12"
    "half:1|0|0"
    "2|2|4"
    "|1|1"
)
loss_failures=0
HARNESS_DIR="$scratch/losses"
mkdir -p "$HARNESS_DIR"
PLAYER_LISTENING="$HARNESS_DIR/recording.wav"
for case in "${loss_cases[@]}"; do
    IFS='|' read -r lines reports expected <<<"$case"
    # shellcheck disable=SC2086 # the console's lines
    console_text $lines >"$HARNESS_DIR/recording.log"
    : >"$HARNESS_DIR/capture.log"
    for ((i = 0; i < reports; ++i)); do
        echo "jack_capture failed with a total of 1 overruns." >>"$HARNESS_DIR/capture.log"
    done
    counted="$(player_recorder_losses)"
    if [ "$counted" = "$expected" ]; then
        echo "losses: $expected, as expected (console \"$lines\", $reports reports)"
    else
        loss_failures=$((loss_failures + 1))
        echo "losses (console \"$lines\", $reports reports): expected $expected, counted $counted"
    fi
done

# The analysis ran a hundred times: none of it left bytecode in the source tree.
bytecode="$(find "$here" -name '*.pyc' -newer "$scratch/started" | head -n 3)"
[ -z "$bytecode" ] || {
    echo "FAILED: the Python of the tests wrote bytecode into the source tree: $bytecode"
    exit 1
}

((failures == 0 && loss_failures == 0)) || {
    echo "FAILED: $failures of ${#cases[@]} cases, $loss_failures of ${#loss_cases[@]} loss counts"
    exit 1
}
echo "all ${#cases[@]} cases judged as the rule says, all ${#loss_cases[@]} loss counts read"
