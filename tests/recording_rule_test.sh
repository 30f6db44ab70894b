#!/usr/bin/env bash
# The rule the tests of the running app judge their recordings by, on small synthetic recordings
# and with no machine to spoil them (no X, no JACK): the player's helpers and the recording's
# analysis as the app tests use them, JACK's log and the recorders' reports written by hand.
# Each case plays its takes one after another, as player_try plays an action again: a wrong
# verdict after a late period of the app or of the recorder, or after the recorder lost data, is
# played again; a wrong verdict with none of that fails at once, saying what was heard; a right
# one passes whatever the machine did. "Midi Panic" on a held chord is judged as the end-to-end
# test judges it: a gap in the held sound is told from the panic's fade into a lasting silence.
# Usage: recording_rule_test.sh (VELMARIN_RULE_VERBOSE=1 shows what each case printed)
set -euo pipefail
# The cases run in command substitutions: they stop at a failing command as a test script does.
shopt -s inherit_errexit
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/standalone_harness.sh"
source "$here/standalone_player.sh"
unset DISPLAY

scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmarin-rule.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
python="$(player_python)"

# Takes, as synthetic_recording.py pieces: the held chord and the panic's 10 ms fade into a
# second of silence, with what the machine or the app may do to it.
plain="chord:1 fade:10 silence:1.2"
gap="chord:0.6 zeros:1 chord:0.4 fade:10 silence:1.2"
gap_repeat="chord:0.6 zeros:1 chord:0.4 fade:10:1 silence:1.2"
repeat_in_fade="chord:1 fade:10:1 silence:1.2"
sounds_again="chord:1 fade:10 silence:0.2 chord:0.5 silence:1.2"
slow_fall="chord:1 fade:100 silence:1.2"
steady_note="chord:1.5 silence:0.5"
# What the machine did during a take: JACK found the app late, or the recorder, or another
# client; the recorder lost data (before an "@"). A take without one had the machine quiet.
declare -A machine_line=(
    [app-late]="JackEngine::XRun: client = Velmarin was not finished, state = Triggered"
    [recorder-late]="JackEngine::XRun: client = jack_capture was not finished, state = Running"
    [other-late]="JackEngine::XRun: client = reference was not finished, state = Triggered"
)

# The judge for a case, then its takes (the last one is played again as long as it is asked
# for), then what must come of it: "right N" (right at the Nth attempt) or "wrong N" (the test
# fails at the Nth), and a text the output must hold. Fields apart by "|", takes by ";".
panic="fall 256 35.33"
cases=(
    "$panic|app-late@$gap;$plain|right 2|a gap in the held sound (silent for 5.3 ms at 0.597 s"
    "$panic|$gap|wrong 1|a gap in the held sound (silent for 5.3 ms at 0.597 s"
    "$panic|app-late@$gap_repeat;$plain|right 2|a gap in the held sound (silent for 5.3 ms"
    "$panic|$gap_repeat|wrong 1|a gap in the held sound (silent for 5.3 ms"
    "$panic|app-late@$plain|right 1|seen=\"fade\""
    "$panic|$plain|right 1|fall_ms=10.67"
    "$panic|app-late@$repeat_in_fade|right 1|repeated_blocks=1"
    "$panic|$repeat_in_fade|right 1|fall_ms=16.00"
    "$panic|recorder-late@$gap;$plain|right 2|jack_capture 1 (Running 1)"
    "$panic|lost@$gap;$plain|right 2|the recorder lost data 1 times"
    "$panic|other-late@$gap|wrong 1|no late period of Velmarin or of the recorder"
    "$panic|app-late@$gap|wrong 5|wrong in each of 5 attempts"
    "$panic|$sounds_again|wrong 1|the sound came back after 202.7 ms of silence"
    "$panic|app-late@$sounds_again;$plain|right 2|the sound came back after 202.7 ms"
    "$panic|$slow_fall|wrong 1|it took 90.67 ms to fall silent, more than 35.33 ms"
    "level -30 0.5|$steady_note|wrong 1|the steady level is"
    "level -30 0.5|app-late@$steady_note;$steady_note|wrong 2|the steady level is"
)

# One attempt: the next take arrives in the recording (with what the machine did meanwhile in
# JACK's log or the recorder's report), then the judge rules on it.
take_attempt() {
    local take="${takes[$next_take]}" doing=""
    ((next_take + 1 >= ${#takes[@]})) || next_take=$((next_take + 1))
    if [[ "$take" == *@* ]]; then
        doing="${take%%@*}" take="${take#*@}"
    fi
    case "$doing" in
        "") ;;
        lost) echo "jack_capture failed with a total of 1 overruns." >>"$HARNESS_DIR/capture.log" ;;
        *) echo "${machine_line[$doing]}" >>"$HARNESS_DIR/jackd.log" ;;
    esac
    # shellcheck disable=SC2086 # the take's pieces
    "$python" "$here/synthetic_recording.py" "$PLAYER_LISTENING" $take || return 2
    # shellcheck disable=SC2086 # the judge's command and arguments
    player_judge $judge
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
((failures == 0)) || {
    echo "FAILED: $failures of ${#cases[@]} cases"
    exit 1
}
echo "all ${#cases[@]} cases judged as the rule says"
