# shellcheck shell=bash
# A player at the running app, for the end-to-end tests: where things are in the window, the
# mouse and the computer keyboard through xdotool, recordings in the background, screenshots, the
# app's CPU time and JACK's dropouts. Builds on tests/standalone_harness.sh (source that first
# and call harness_start).
#
# Places are given on the editor's 1100 x 825 design canvas; player_point turns them into screen
# pixels for the window's current size, scaled and centred as the editor lays out its canvas.
#
#   player_window                  finds the window, measures its frame (call after every resize)
#   player_click NAME | X Y        clicks a named place (below) or a canvas point
#   player_press NAME | X Y        mouse button down there (player_release lets go)
#   player_drag X1 Y1 X2 Y2        drags with the left button between two canvas points
#   player_listen_start, player_listen_stop
#                                  records the app's outputs from now on, into
#                                  $PLAYER_LISTENING (one recording for the app's whole run; the
#                                  recorder's console, with the data it lost, beside it as .log)
#   player_mark                    waits until that recording is silent, then marks its end: the
#                                  next note is looked for from there ($PLAYER_MARK, in frames),
#                                  and the machine's doings are counted from there
#                                  (player_machine_mark); fails with what still sounds after a
#                                  minute of recording
#   player_try DESC ATTEMPT [ARGS...]
#                                  the one rule for every verdict drawn from a recording (made
#                                  with JACK in its synchronous mode, where the recording holds
#                                  every block the app played, once): marks (player_mark; a test
#                                  that records afresh for each attempt, without a recording that
#                                  runs all along, marks only the machine's doings), then runs
#                                  ATTEMPT ARGS, the action and its verdict: 0 right, 1 wrong
#                                  with what was heard in $PLAYER_RESULT. Wrong after what can
#                                  still spoil a recording, between the mark and the verdict: a
#                                  period past JACK's client timeout, or data a recorder lost;
#                                  then the action is played again (five attempts at most, then
#                                  the test fails naming what spoilt each). Wrong with none of
#                                  that: the test fails at once, saying what was heard
#   player_judge COMMAND ARGS...   waits until the recording since the mark holds what
#                                  tests/recording_analysis.py COMMAND judges, then returns its
#                                  verdict for player_try: 0 right, with the figures in
#                                  $PLAYER_RESULT; 1 wrong, or not there after a minute of
#                                  recording (waits on the recording count recorded time: a
#                                  recorder that falls behind only makes them longer), with what
#                                  was heard in $PLAYER_RESULT. Fails the test at once on a NaN
#                                  in the recording (the app's) or a call the analysis refuses
#   player_recorded_size           the recording's size in bytes now: what it holds was played
#                                  before this moment (the analysis's --held-until-size)
#   player_sound_key KEY           plays a key (note number: on-screen; letter: computer key)
#                                  for $PLAYER_HOLD s; $PLAYER_LET_GO_SIZE is the recording's
#                                  size just before it let go: the note must hold to there
#   player_attempt_notes KEY NOTE...
#                                  an attempt for player_try: plays KEY, expects those notes and
#                                  no other in the recording, held until the key was let go
#   player_judge_ended PERIOD MAX_MS HOLD ACTION [ARGS...]
#                                  the verdict on a held sound that ACTION ends ("Midi Panic"):
#                                  held at its level for the last HOLD s, then ACTION, then a
#                                  fall within MAX_MS into a lasting silence, no earlier than
#                                  where the recording stood when ACTION came; 0 right, 1 wrong
#   player_play_expecting DESC KEY NOTE...
#                                  player_try DESC player_attempt_notes KEY NOTE...
#   player_again_figure            the actions played again so far, as a FIGURES line
#   player_wait DESC SECONDS COMMAND...
#                                  runs COMMAND until it succeeds; fails after SECONDS
#   player_screenshot FILE [X Y RRGGBB]...
#                                  the window (frame included) as a PNG, once it shows those
#                                  colours at those canvas points (taken again until it does)
#   player_menu ITEM               opens the window's Options menu and picks ITEM (its caption)
#   player_menu_dialog ITEM TITLE  picks ITEM until its dialog TITLE shows
#   player_file_dialog TITLE PATH  fills the wrapper's file dialog TITLE with PATH and confirms
#   player_save_state PATH         "Save current state..." to PATH, until the file reads back
#   player_pixel FILE X Y          colour (rrggbb) of a canvas point in a screenshot taken at
#                                  the window's current size
#   player_cpu_ticks               the app's user + system time so far, in clock ticks
#   player_audio_thread_ticks      the same for its real-time (JACK process) threads only
#   player_machine_mark            marks jackd's log and the recorders' losses: the machine's
#                                  doings are counted from here (player_machine_spoilt)
#   player_machine_spoilt          true when JACK went on past its client timeout, or a recorder
#                                  lost data, between the mark and the last verdict
#                                  ($PLAYER_SPOILT says which)
#   player_late_starts FROM_LINE [TO_LINE]
#                                  the periods that began late in those lines of jackd's log, and
#                                  by how much at most (one of player_late_periods' figures)
#   player_late_periods FROM_LINE [TO_LINE]
#                                  jackd's late periods as figures, from that line of its log on
#                                  (1: all; to TO_LINE where given): the periods that began
#                                  late, and by how much at most; the periods past the client
#                                  timeout (synchronous mode); per client, the periods it missed
#                                  and in which state
#                                  (Triggered: its thread had not been scheduled yet; Running:
#                                  it had not finished; asynchronous mode)
#   player_analyse ARGS...         tests/recording_analysis.py with a Python that has numpy
#   player_state_value FILE ID     a parameter's value in a saved state file ("VC2!" block), in
#                                  the parameter's own units (those of the tests: ints, 0..1)
#   player_settings_value ID       the same in the settings file's "filterState"

player_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Named places on the design canvas (x y). The tab bar is 50 deep above the 800 x 574 pages;
# the side panel sits at (800, 103); its switches are a row at y 10, its steppers rows 20 high
# at y 40 ("Split note"), 70 ("Midi channel chords"), 100, 140 ("Transpose semitone"), ...,
# 280 wide from x 10, "-" at 168 and "+" at 260 in them, 20 wide.
declare -A PLAYER_PLACE=(
    [tab_organ]="56 25"
    [tab_effect]="168 25"
    [midi_panic]="877 63"
    [split]="880 123"
    [split_learn]="1020 123"
    [chords_minus]="988 183"
    [chords_plus]="1080 183"
    [transpose_minus]="988 253"
    [transpose_plus]="1080 253"
    [reverb_switch]="500 122"
    [main_volume]="600 80"
)
# Which page is in front, seen on the tab bar: the front tab's plate is dark red-brown, the one
# behind it grey (canvas points and colours, for player_screenshot).
# shellcheck disable=SC2034 # for the tests that source this
ORGAN_PAGE_SHOWN="100 10 271813 150 10 3e3937"
# shellcheck disable=SC2034 # for the tests that source this
EFFECT_PAGE_SHOWN="100 10 3e3937 150 10 271813"
# The "Reverb" strip's title plate (third strip, 200 wide, from the page's top at y 50): points
# of the diamond's body left and right of its caption.
# shellcheck disable=SC2034 # for the tests that source this
PLAYER_REVERB_PLATE_POINTS="445 70 460 70 540 70 555 70"

# The on-screen keyboard: white keys 73 wide from x 20 (after the scroll button), note 48 first;
# a point low on the white key (its lower half has no black key).
player_key_point() {
    local note="$1"
    local -a white_index=(0 -1 1 -1 2 3 -1 4 -1 5 -1 6)
    local octave=$(((note - 48) / 12)) step=$(((note - 48) % 12))
    local index="${white_index[$step]}"
    ((index >= 0)) || {
        echo "player_key_point: note $note is a black key" >&2
        return 1
    }
    echo "$((20 + (octave * 7 + index) * 73 + 36)) 780"
}

player_window() {
    PLAYER_WINDOW="$(harness_window)"
    [ -n "$PLAYER_WINDOW" ] || harness_fail "no window"
    # shellcheck disable=SC2034 # SCREEN is set by xdotool too
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$PLAYER_WINDOW")"
    PLAYER_X="$X" PLAYER_Y="$Y" PLAYER_WIDTH="$WIDTH" PLAYER_HEIGHT="$HEIGHT"
    # The frame: JUCE's title bar on top, a thin border around. Measured once, at the size the
    # editor asks for (1100 x 825), before any resize.
    if [ -z "${PLAYER_BORDER:-}" ]; then
        PLAYER_BORDER=$(((WIDTH - 1100) / 2))
        PLAYER_TITLE=$((HEIGHT - 825 - PLAYER_BORDER))
        ((PLAYER_BORDER >= 0 && PLAYER_BORDER < 20 && PLAYER_TITLE >= 0 && PLAYER_TITLE < 60)) ||
            harness_fail "the window is ${WIDTH} x ${HEIGHT}, not the editor's 1100 x 825 in a frame"
    fi
}

# Canvas point to screen point: s = min(w / 1100, h / 825), at least 0.4, the canvas centred.
player_point() {
    awk -v x="$1" -v y="$2" -v wx="$PLAYER_X" -v wy="$PLAYER_Y" -v b="$PLAYER_BORDER" \
        -v t="$PLAYER_TITLE" -v ww="$PLAYER_WIDTH" -v wh="$PLAYER_HEIGHT" '
        function trunc(v) { return v < 0 ? -int(-v) : int(v) }
        BEGIN {
            w = ww - 2 * b; h = wh - t - b
            s = w / 1100; if (h / 825 < s) s = h / 825; if (s < 0.4) s = 0.4
            tx = (w - trunc(1100 * s)) * 0.5; ty = (h - trunc(825 * s)) * 0.5
            printf "%d %d\n", wx + b + tx + s * x, wy + t + ty + s * y
        }'
}

player_place() {
    if [ $# = 1 ]; then
        [ -n "${PLAYER_PLACE[$1]:-}" ] || harness_fail "no place named $1"
        echo "${PLAYER_PLACE[$1]}"
    else
        echo "$1 $2"
    fi
}

player_click() {
    local point
    point="$(player_place "$@")"
    # shellcheck disable=SC2046,SC2086 # x and y
    xdotool mousemove $(player_point $point) sleep 0.05 click 1
    sleep 0.15
}

player_press() {
    local point
    point="$(player_place "$@")"
    # shellcheck disable=SC2046,SC2086 # x and y
    xdotool mousemove $(player_point $point) sleep 0.05 mousedown 1
}

player_release() {
    xdotool mouseup 1
}

player_drag() {
    # shellcheck disable=SC2046 # x and y
    xdotool mousemove $(player_point "$1" "$2") sleep 0.05 mousedown 1 sleep 0.1 \
        mousemove $(player_point $(((${1} + ${3}) / 2)) $(((${2} + ${4}) / 2))) sleep 0.1 \
        mousemove $(player_point "$3" "$4") sleep 0.1 mouseup 1
    sleep 0.15
}

# Waits for a state, not for the clock: the deadline is a guard against a hang, far above what
# the slowest machine needs.
PLAYER_DEADLINE=60

player_wait() {
    local what="$1" seconds="$2" end
    shift 2
    harness_substep "waiting for $what"
    end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || harness_fail "$what did not happen within $seconds s"
        sleep 0.05
    done
}

player_listen_start() {
    PLAYER_LISTENS=$((${PLAYER_LISTENS:-0} + 1))
    PLAYER_LISTENING="$HARNESS_DIR/listening-$PLAYER_LISTENS.wav"
    # Its console, without the meter, counts the data it lost ("Overruns") as it goes.
    harness_spawn jack_capture --no-stdin --disable-meter --channels 2 \
        --port Velmarin:out_1 --port Velmarin:out_2 "$PLAYER_LISTENING" >"${PLAYER_LISTENING%.wav}.log" 2>&1
    PLAYER_LISTENER_PID=$!
    harness_adopt "$PLAYER_LISTENER_PID"
    player_mark
}

player_listen_stop() {
    [ -n "${PLAYER_LISTENER_PID:-}" ] || return 0
    harness_substep "stopping the recording"
    # A stopped recorder (SIGSTOP) would take the interrupt only once it runs again.
    kill -CONT "$PLAYER_LISTENER_PID" 2>/dev/null || true
    kill -INT "$PLAYER_LISTENER_PID" 2>/dev/null || true
    # It writes what it holds and leaves JACK: seconds at most.
    harness_wait_gone "$PLAYER_LISTENER_PID" 30 ||
        harness_fail "jack_capture did not stop within 30 s of its interrupt: $(tail -n 3 "${PLAYER_LISTENING%.wav}.log" | tr -d '\033')"
    PLAYER_LISTENER_PID=""
}

player_listener_alive() {
    kill -0 "$PLAYER_LISTENER_PID" 2>/dev/null ||
        harness_fail "jack_capture stopped recording: $(tail -n 3 "${PLAYER_LISTENING%.wav}.log" | tr -d '\033')"
}

player_listener_quiet() {
    PLAYER_QUIET_STATUS=3
    [ -s "$PLAYER_LISTENING" ] || return 1
    PLAYER_QUIET_STATUS=0
    PLAYER_RESULT="$(player_analyse quiet "$PLAYER_LISTENING" 2>&1)" || PLAYER_QUIET_STATUS=$?
    ((PLAYER_QUIET_STATUS == 0))
}

# Waits on the recording measure the app in recorded sound: the app has PLAYER_DEADLINE seconds of
# it to show what is waited for. A busy machine only makes that take longer: the synchronous
# server's periods come late, and the recorder's disk thread may lag behind what it took. A
# recorder that stops writing is a hang: PLAYER_HANG_GUARD s of the clock end the wait.
PLAYER_HANG_GUARD=120
PLAYER_RATE=48000     # the harness's JACK server
PLAYER_FRAME_BYTES=8 # two 32-bit float channels

player_recorded_size() {
    stat -c %s "$PLAYER_LISTENING" 2>/dev/null || echo 0
}

player_recorded_frames() {
    echo $(($(player_recorded_size) / PLAYER_FRAME_BYTES))
}

# Starts a wait on the recording; player_wait_over then says whether its time is up.
player_wait_begin() {
    PLAYER_WAIT_FRAMES="$(player_recorded_frames)" PLAYER_WAIT_STARTED="$SECONDS"
}

player_wait_over() {
    local recorded=$(($(player_recorded_frames) - PLAYER_WAIT_FRAMES))
    PLAYER_WAITED="$((recorded / PLAYER_RATE)) s of recording in $((SECONDS - PLAYER_WAIT_STARTED)) s"
    ((recorded >= PLAYER_DEADLINE * PLAYER_RATE || SECONDS - PLAYER_WAIT_STARTED >= PLAYER_HANG_GUARD))
}

player_mark() {
    player_wait_begin
    # Silence now, not at the end of what the recorder's disk thread has written so far: the
    # recording must also go on for a quarter of a second from here.
    local from=$((PLAYER_WAIT_FRAMES + PLAYER_RATE / 4))
    while :; do
        player_listener_alive
        if (($(player_recorded_frames) < from)); then
            PLAYER_QUIET_STATUS=3 PLAYER_RESULT="the recording has not gone on for a quarter of a second"
        elif player_listener_quiet; then
            break
        fi
        # Not silent yet, or the analysis says why the recording cannot be read.
        ((PLAYER_QUIET_STATUS == 3)) || harness_fail "the recording before the mark: $PLAYER_RESULT"
        ! player_wait_over || harness_fail "no silence in the recording after $PLAYER_WAITED: $PLAYER_RESULT"
        sleep 0.05
    done
    PLAYER_MARK="${PLAYER_RESULT#frames=}"
    player_machine_mark
}

# Plays one key (a note number: the on-screen key, clicked; a letter: the computer key) for
# $PLAYER_HOLD seconds (the player's pace: the checks find the note wherever it sounds) of the
# app's sound: with a recording running, until it has grown by that much since the key went down.
# On a busy machine the synchronous server's periods come late and the app plays less than a
# second a second: a hold timed by the clock alone would be shorter in the recording.
PLAYER_HOLD=1.5
player_sound_key() {
    local key="$1" from frames started="$SECONDS"
    from="$(player_recorded_frames)"
    frames="$(awk -v h="$PLAYER_HOLD" -v r="$PLAYER_RATE" 'BEGIN { printf "%d", h * r }')"
    if [[ "$key" =~ ^[0-9]+$ ]]; then
        # shellcheck disable=SC2046 # x and y
        player_press $(player_key_point "$key")
    else
        xdotool keydown "$key"
    fi
    sleep "$PLAYER_HOLD"
    while [ -n "${PLAYER_LISTENER_PID:-}" ] && (($(player_recorded_frames) - from < frames)); do
        player_listener_alive
        ((SECONDS - started < PLAYER_HANG_GUARD)) || harness_fail "the recording grew by less than" \
            "$PLAYER_HOLD s in the $((SECONDS - started)) s the key $key was held"
        sleep 0.05
    done
    PLAYER_LET_GO_SIZE="$(player_recorded_size)"
    if [[ "$key" =~ ^[0-9]+$ ]]; then
        player_release
    else
        xdotool keyup "$key"
    fi
}

player_attempt_notes() {
    local key="$1"
    shift
    player_sound_key "$key"
    player_judge notes "$@" --held-until-size "$PLAYER_LET_GO_SIZE"
}

# The recording's size is taken before the action: the sound it holds then was played before the
# action came, so the fall cannot begin inside it.
player_judge_ended() {
    local period="$1" max_ms="$2" hold="$3" size
    shift 3
    player_judge sounding "$hold" "$period" || return 1
    size="$(player_recorded_size)"
    "$@"
    player_judge fall "$period" "$max_ms" "$hold" --held-until-size "$size"
}

player_play_expecting() {
    local what="$1"
    shift
    player_try "$what" player_attempt_notes "$@"
    echo "$what: notes ${*:2}: $(echo "$PLAYER_RESULT" | grep -E 'cents_|held_past_ms' | tr '\n' ' ')"
}

# What can still spoil a recording made through the synchronous server: a period past JACK's
# client timeout (its driver stopped waiting for the graph and went on without it, so a block can
# be lost or repeated on its way to the file; JACK reports that the engine "may now behave
# abnormally") and data a recorder lost (its disk thread fell so far behind that its buffer was
# full). A client the machine only delayed delays the period: the recording stays whole.
player_log_lines() {
    wc -l <"$HARNESS_DIR/jackd.log" 2>/dev/null || echo 0
}

# JACK's reports of a period past the client timeout in its log, from line FROM to line TO.
player_timeouts() {
    awk -v from="$1" -v to="${2:-0}" '
        NR >= from && (to == 0 || NR <= to) && /engine may now behave abnormally/ { ++count }
        END { print count + 0 }' "$HARNESS_DIR/jackd.log" 2>/dev/null || echo 0
}

# Losses a recorder reported so far: the one that runs all along counts them on its console, one
# of a fixed length says so as it ends. The console is read in whole lines: its last line may be
# caught half-written, its count empty or cut short.
player_recorder_losses() {
    local live=0 ended text
    if [ -n "${PLAYER_LISTENING:-}" ] && [ -s "${PLAYER_LISTENING%.wav}.log" ]; then
        # The x keeps a last newline from the command substitution; what follows the last
        # newline is a line still being written.
        text="$(tail -c 2000 "${PLAYER_LISTENING%.wav}.log"; echo x)"
        text="${text%x}"
        text="${text%"${text##*$'\n'}"}"
        live="$(grep -aoE 'Overruns: [0-9]+[^0-9]' <<<"$text" | tail -n 1 | tr -dc '0-9' || true)"
    fi
    ended="$(grep -c 'overruns' "$HARNESS_DIR/capture.log" 2>/dev/null || true)"
    echo $((${live:-0} + ${ended:-0}))
}

player_machine_mark() {
    PLAYER_MARK_LINE=$(($(player_log_lines) + 1))
    PLAYER_MARK_LOSSES="$(player_recorder_losses)"
    PLAYER_JUDGED_LINE="" PLAYER_JUDGED_LOSSES=""
}

# Between the mark and the last verdict (or now, when no verdict came).
player_machine_spoilt() {
    local last="${PLAYER_JUDGED_LINE:-$(player_log_lines)}" losses timeouts
    losses=$((${PLAYER_JUDGED_LOSSES:-$(player_recorder_losses)} - PLAYER_MARK_LOSSES))
    timeouts="$(player_timeouts "$PLAYER_MARK_LINE" "$last")"
    PLAYER_SPOILT=""
    ((timeouts == 0)) || PLAYER_SPOILT="JACK went on past its client timeout $timeouts times"
    ((losses <= 0)) || PLAYER_SPOILT="${PLAYER_SPOILT:+$PLAYER_SPOILT; }the recorder lost data $losses times"
    [ -n "$PLAYER_SPOILT" ]
}

PLAYER_ATTEMPTS=5
player_try() {
    local what="$1" attempt status seen=""
    shift
    # Only the synchronous server keeps every block of the recording: asynchronously, a period
    # the machine delays is lost or repeated and leaves no trace in the rule's reckoning.
    [ "${HARNESS_JACK_IS_SYNC:-}" = 1 ] || harness_fail "$what: a verdict on a recording needs JACK in its synchronous mode"
    for ((attempt = 1; attempt <= PLAYER_ATTEMPTS; ++attempt)); do
        harness_step "$what (attempt $attempt)"
        if [ -n "${PLAYER_LISTENER_PID:-}" ]; then player_mark; else player_machine_mark; fi
        # The attempt runs as a condition, where a failing command does not end the script: it
        # says wrong itself (an attempt returns 1 at the first wrong check).
        status=0 PLAYER_RESULT=""
        "$@" || status=$?
        ((status != 0)) || return 0
        ((status == 1)) || harness_fail "$what: the attempt $1 ended with status $status ($PLAYER_RESULT)"
        player_machine_spoilt || harness_fail "$what: $PLAYER_RESULT (JACK waited for every client and" \
            "went on past its client timeout nowhere between the mark and the verdict, and the recorder" \
            "lost no data: the recording holds what the app played, the app's doing; JACK's log from the" \
            "mark on: $(player_late_periods "$PLAYER_MARK_LINE"))"
        seen="$seen; attempt $attempt: $PLAYER_SPOILT"
        ((attempt < PLAYER_ATTEMPTS)) || break
        echo "$what: $PLAYER_RESULT; $PLAYER_SPOILT between the mark and the verdict: the machine" \
            "may have spoilt the recording, played again"
        PLAYER_AGAIN="${PLAYER_AGAIN:+$PLAYER_AGAIN, }$what"
    done
    harness_fail "$what: wrong in each of $PLAYER_ATTEMPTS attempts, each after the machine's doings" \
        "(${seen#; }); the last: $PLAYER_RESULT"
}

player_again_figure() {
    echo "FIGURES: actions played again after a spoilt recording: ${PLAYER_AGAIN:-none}"
}

player_judge() {
    local command="$1" status
    shift
    player_wait_begin
    while :; do
        [ -z "${PLAYER_LISTENER_PID:-}" ] || player_listener_alive
        status=0
        PLAYER_RESULT="$(player_analyse "$command" "$PLAYER_LISTENING" --from "$PLAYER_MARK" "$@" 2>&1)" || status=$?
        ((status == 3)) || break
        if player_wait_over; then
            status=1 PLAYER_RESULT="not there after $PLAYER_WAITED: $PLAYER_RESULT"
            break
        fi
        sleep 0.1
    done
    PLAYER_JUDGED_LINE="$(player_log_lines)" PLAYER_JUDGED_LOSSES="$(player_recorder_losses)"
    ((status == 0)) && return 0
    # What was heard, on one line: the figures, then the analysis's words.
    PLAYER_RESULT="$(printf '%s\n' "$PLAYER_RESULT" | sed 's/recording_analysis: //' |
        awk 'NR > 1 { printf "; " } { printf "%s", $0 }')"
    ((status == 1)) && return 1
    ((status == 4)) && harness_fail "$command: $PLAYER_RESULT (a sample the app sent)"
    harness_fail "recording_analysis.py $command $*: $PLAYER_RESULT"
}

player_menu_item_offset() {
    # The popup's rows (window-relative y): items 20 high, separators 10.
    case "$1" in
        "Audio/MIDI Settings...") echo 13 ;;
        "Save current state...") echo 44 ;;
        "Load a saved state...") echo 64 ;;
        "Reset to default state") echo 98 ;;
        *) harness_fail "no menu item $1" ;;
    esac
}

player_menu() {
    local offset menu="" i
    harness_substep "the Options menu: \"$1\""
    offset="$(player_menu_item_offset "$1")"
    player_window
    # The Options button sits at the left end of the title bar.
    for ((i = 0; i < 100; ++i)); do
        ((i % 25)) || xdotool mousemove $((PLAYER_X + 37)) $((PLAYER_Y + 15)) sleep 0.1 click 1
        menu="$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -n 1)" && [ -n "$menu" ] && break
        sleep 0.1
    done
    [ -n "$menu" ] || harness_fail "the Options menu did not open"
    # shellcheck disable=SC2034 # SCREEN, WINDOW, WIDTH and HEIGHT are set by xdotool too
    local X Y WIDTH HEIGHT SCREEN WINDOW end
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    # The popup opens with its corner under the pointer and its first item highlighted. The app
    # reads the button's state from the X server as it is now, but the pointer's place from the
    # events it has taken so far: a press before it has seen the pointer move to the item picks
    # the first item. So the press waits until the popup shows the item highlighted. A popup takes
    # no click in its first quarter second; a click it missed is made again.
    xdotool mousemove $((X + 60)) $((Y + offset))
    for ((i = 0; i < 3; ++i)); do
        end=$((SECONDS + PLAYER_DEADLINE))
        until player_menu_highlights "$offset"; do
            ((SECONDS < end)) || harness_fail "the Options menu did not highlight \"$1\" under the pointer"
            sleep 0.1
        done
        sleep 0.3
        xdotool mousedown 1 sleep 0.1 mouseup 1
        sleep 0.5
        xdotool search --onlyvisible --name '^menu$' >/dev/null 2>&1 || return 0
    done
    harness_fail "the Options menu took no click on $1"
}

# The popup (at X, Y) shows its row at OFFSET highlighted, and its first row only when that is
# the one: the wrapper's menu paints a highlighted row #181f22 on #323e44.
player_menu_highlights() {
    local offset="$1" shot="$HARNESS_DIR/menu.png" row first
    player_capture "$shot" "$WIDTH" "$HEIGHT" "$X" "$Y"
    row="$(player_image_pixel "$shot" 20 "$offset")" first="$(player_image_pixel "$shot" 20 13)"
    [ "$row" = 181f22 ] && { ((offset == 13)) || [ "$first" != 181f22 ]; }
}

# Picks ITEM in the Options menu until its dialog TITLE shows: the menu can close without taking
# the pick, so a pick that opened nothing within 20 s is made again, three times at the most.
player_menu_dialog() {
    local item="$1" title="$2" attempt i
    for ((attempt = 0; attempt < 3; ++attempt)); do
        player_menu "$item"
        for ((i = 0; i < 200; ++i)); do
            xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        echo "the dialog \"$title\" did not open after picking \"$item\": picking it again"
    done
    harness_fail "no dialog \"$title\" opened after picking \"$item\" three times"
}

# The wrapper's own file browser: the path typed into its "file:" box and taken with Return, then
# the dialog's Save or Open button at its bottom right if it is still open.
player_file_dialog() {
    local title="$1" path="$2" dialog="" i
    harness_substep "the dialog \"$title\": $path"
    for ((i = 0; i < 100; ++i)); do
        dialog="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)" && [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || harness_fail "no dialog \"$title\" opened"
    # shellcheck disable=SC2034 # SCREEN and WINDOW are set by xdotool too
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    # The dialog takes input once it has shown its folder; its file box gets the focus by a click.
    # Return on a path shows the path's folder; the folder's list, once read, may put its selected
    # file back in the box, so the name goes in again after that, and Return on a bare name
    # takes the file.
    sleep 0.8
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 63)) sleep 0.1 click 1 sleep 0.3 key ctrl+a
    xdotool type --delay 10 "$path"
    sleep 0.3
    xdotool key Return
    sleep 1
    xdotool click 1 sleep 0.3 key ctrl+a
    xdotool type --delay 10 "$(basename "$path")"
    sleep 0.3
    xdotool key Return
    sleep 1
    if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
        xdotool mousemove $((X + WIDTH - 53)) $((Y + HEIGHT - 24)) sleep 0.05 click 1
    fi
    for ((i = 0; i < 50; ++i)); do
        xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    harness_fail "the dialog \"$title\" stayed open"
}

# The file is written whole: a state block that reads back.
player_state_written() {
    [ -s "$1" ] && player_state_xml <"$1" >/dev/null 2>&1
}

player_save_state() {
    player_menu_dialog "Save current state..." "Save current state"
    player_file_dialog "Save current state" "$1"
    player_wait "\"Save current state...\" writing $1" "$PLAYER_DEADLINE" player_state_written "$1"
}

# FILE: the screen's WIDTH x HEIGHT rectangle at X Y, as the screen shows it. Not
# `import -window ID`: given the id of a window that is gone, import falls back to asking the
# user to click a window, and on a display nobody clicks it waits for ever.
player_capture() {
    import -window root -crop "${2}x${3}+${4}+${5}" +repage "$1" 2>>"$HARNESS_DIR/import.log" ||
        harness_fail "could not take a screenshot into $(basename "$1"): $(tail -n 2 "$HARNESS_DIR/import.log")"
}

# The window, cropped from the screen to its frame as player_window measured it.
player_screenshot_shows() {
    local file="$1" colour
    shift
    player_capture "$file" "$PLAYER_WIDTH" "$PLAYER_HEIGHT" "$PLAYER_X" "$PLAYER_Y"
    PLAYER_SEEN=""
    while [ $# -ge 3 ]; do
        colour="$(player_pixel "$file" "$1" "$2")"
        PLAYER_SEEN="$PLAYER_SEEN #$colour at ($1, $2)"
        [ "${colour,,}" = "${3,,}" ] || return 1
        shift 3
    done
}

player_screenshot() {
    local file="$1" end=$((SECONDS + PLAYER_DEADLINE))
    shift
    harness_substep "a screenshot of the window into $(basename "$file")"
    mkdir -p "$(dirname "$file")"
    until player_screenshot_shows "$file" "$@"; do
        ((SECONDS < end)) || harness_fail "$(basename "$file"): after $PLAYER_DEADLINE s the window shows$PLAYER_SEEN, not $*"
        sleep 0.1
    done
}

player_pixel() {
    local point
    point="$(player_point "$2" "$3")"
    player_image_pixel "$1" $((${point% *} - PLAYER_X)) $((${point#* } - PLAYER_Y))
}

# The colour (rrggbb, lower case) of pixel X Y of an image.
player_image_pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1 |
        tr 'A-F' 'a-f'
}

player_cpu_ticks() {
    # Fields 14 and 15 of /proc/PID/stat, counted after the command name's closing parenthesis.
    sed 's/.*) //' "/proc/$HARNESS_APP_PID/stat" | awk '{ print $12 + $13 }'
}

# The same for the app's real-time threads (JACK's process thread), or nothing when JACK runs
# without real-time priority. Field 41 of the stat line is the scheduling policy.
player_audio_thread_ticks() {
    local task total="" fields
    for task in "/proc/$HARNESS_APP_PID"/task/*; do
        fields="$(sed 's/.*) //' "$task/stat" 2>/dev/null)" || continue
        # shellcheck disable=SC2086 # the fields
        set -- $fields
        if [ "${39}" = 1 ] || [ "${39}" = 2 ]; then
            total=$((${total:-0} + ${12} + ${13}))
        fi
    done
    echo "$total"
}

# The late periods of clients in jackd's log from line FROM to line TO (to the end without),
# one a line: the client, a tab, its state ("Triggered": its thread had not been scheduled yet;
# "Running": it had not finished; "finished late": it finished after the period's end).
player_late_clients() {
    awk -v from="$1" -v to="${2:-0}" '
        NR < from || (to > 0 && NR > to) { next }
        /XRun: client = .* was not finished, state = / {
            client = $0; sub(/.*client = /, "", client)
            state = client; sub(/ was not finished.*/, "", client); sub(/.*state = /, "", state)
            print client "\t" state
        }
        /XRun: client .* finished after current callback/ {
            client = $0; sub(/.*XRun: client /, "", client); sub(/ finished after.*/, "", client)
            print client "\t" "finished late"
        }' "$HARNESS_DIR/jackd.log" 2>/dev/null
}

# Counts the lines player_late_clients printed, per client in the order they first came, each
# with its states: one FORMAT (client, count, states) a client, SEPARATOR between them.
player_late_count() {
    awk -F '\t' -v separator="$1" -v format="$2" '
        {
            if (!($1 in count)) names[++clients] = $1
            if (!(($1, $2) in states)) { kinds[$1] = kinds[$1] SUBSEP $2 }
            ++count[$1]; ++states[$1, $2]
        }
        END {
            for (i = 1; i <= clients; ++i) {
                c = names[i]; detail = ""
                n = split(substr(kinds[c], 2), part, SUBSEP)
                for (k = 1; k <= n; ++k) detail = detail (k > 1 ? ", " : "") part[k] " " states[c, part[k]]
                printf "%s" format, (i > 1 ? separator : ""), c, count[c], detail
            }
        }'
}

# The periods that began late in lines FROM to TO of jackd's log (to its end without TO):
# "N times (the latest by M ms)".
player_late_starts() {
    # "JackTimedDriver::Process XRun = N usec": a period that began N us after its time.
    awk -v from="$1" -v to="${2:-0}" 'NR < from || (to > 0 && NR > to) { next }
        /Process XRun = [0-9]+ usec/ {
            n = $0; sub(/.*Process XRun = /, "", n); n += 0; ++count; if (n > most) most = n
        }
        END { printf "%d times%s", count, count ? sprintf(" (the latest by %.1f ms)", most / 1000) : "" }' \
        "$HARNESS_DIR/jackd.log"
}

player_late_periods() {
    local late clients timeouts
    late="$(player_late_starts "$1" "${2:-0}")"
    timeouts="$(player_timeouts "$1" "${2:-0}")"
    clients="$(player_late_clients "$1" "${2:-0}" | player_late_count "; " "%s: %d (%s)")"
    ((timeouts == 0)) || clients="${clients:+$clients; }periods past the client timeout: $timeouts"
    echo "periods began late $late${clients:+; $clients}"
}

player_python() {
    local python
    for python in python3 /usr/bin/python3; do
        if "$python" -c "import numpy" 2>/dev/null; then
            echo "$python"
            return 0
        fi
    done
    harness_fail "no python3 with numpy (scripts/setup.sh installs python3-numpy)"
}

player_analyse() {
    "$(player_python)" "$player_here/recording_analysis.py" "$@"
}

# A saved state: "VC2!", a 32-bit little-endian length, that much XML, a zero byte.
player_state_xml() {
    python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
if data[:4] != b"VC2!" or len(data) < 8:
    sys.exit("not a saved state block")
size = struct.unpack_from("<I", data, 4)[0]
sys.stdout.write(data[8 : 8 + size].decode("utf-8"))'
}

# The state holds each parameter normalised to 0..1; the tests read these in their own units.
player_xml_attribute() {
    python3 -c '
import sys, xml.etree.ElementTree as tree
ranges = {"split_note": (0, 127), "low_channel": (1, 16), "high_channel": (1, 16),
          "Transpose": (-24, 24), "Octave_Low": (-5, 5), "Octave_High": (-5, 5)}
root = tree.fromstring(sys.stdin.read())
name = sys.argv[1]
if root.tag != "Velmarin" or name not in root.attrib:
    sys.exit("no " + name + " in the state")
value = float(root.attrib[name])
if name in ranges:
    low, high = ranges[name]
    print(round(low + value * (high - low)))
else:
    print(f"{value:.4f}")' "$1"
}

player_state_value() {
    player_state_xml <"$1" | player_xml_attribute "$2"
}

player_settings_value() {
    # JUCE's own base-64 text: the byte count, a dot, then six bits a character, least
    # significant first, from its own alphabet.
    python3 -c '
import sys, xml.etree.ElementTree as tree
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
root = tree.parse(sys.argv[1]).getroot()
for value in root.iter("VALUE"):
    if value.get("name") == "filterState":
        size, _, text = value.get("val").partition(".")
        bits = sum(alphabet.index(c) << (6 * i) for i, c in enumerate(text))
        sys.stdout.buffer.write(bits.to_bytes(len(text) * 6 // 8 + 1, "little")[: int(size)])
        sys.exit(0)
sys.exit("no filterState in the settings file")' "$XDG_CONFIG_HOME/Velmarin.settings" |
        player_state_xml | player_xml_attribute "$1"
}
