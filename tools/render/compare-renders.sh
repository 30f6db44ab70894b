#!/usr/bin/env bash
# Renders a fixed set of MIDI files with two velmarin-render binaries at several rates, block sizes
# and effect settings and compares the outputs byte for byte. For refactors that must not change
# a single sample:  compare-renders.sh BASELINE_RENDER NEW_RENDER [WORK_DIR]
set -euo pipefail
baseline=$(realpath "$1")
candidate=$(realpath "$2")
work=${3:-$(mktemp -d)}
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

mkdir -p "$work/midi" "$work/home" "$work/out"
python3 "$here/make-compare-midi.py" "$work/midi"
# A scratch home: no controller map or preset bank of the user's plays a part.
export HOME="$work/home"

effects_off=()
effects_on=(--set EQ_eqon=1 --set EQ_low=2.5 --set EQ_high=0.4 --set CHORUS_choruson=1 --set CHORUS_chorusmix=0.8
            --set REVERB_reverbon=1 --set REVERB_roomsize=6 --set REVERB_tail=0.6 --set TREM_tremon=1
            --set TREM_stereo=1 --set TREM_tremapm=0.7 --set MAIN_mainout=0.8)

count=0
differ=0
for midi in "$work"/midi/*.mid; do
    for rate in 44100 48000 96000; do
        for block in 64 512 4096 20000; do
            for fx in off on; do
                if [ "$fx" = on ]; then args=("${effects_on[@]}"); else args=("${effects_off[@]}"); fi
                name="$(basename "$midi" .mid)-$rate-$block-$fx"
                "$baseline" --midi "$midi" --out "$work/out/$name.base.wav" --rate "$rate" --block "$block" \
                    --save-state "$work/out/$name.base.state" "${args[@]}" &
                "$candidate" --midi "$midi" --out "$work/out/$name.new.wav" --rate "$rate" --block "$block" \
                    --save-state "$work/out/$name.new.state" "${args[@]}" &
                wait
                count=$((count + 1))
                if ! cmp -s "$work/out/$name.base.wav" "$work/out/$name.new.wav" ||
                    ! cmp -s "$work/out/$name.base.state" "$work/out/$name.new.state"; then
                    echo "DIFFERS: $name"
                    differ=$((differ + 1))
                fi
                rm -f "$work/out/$name".*
            done
        done
    done
done
echo "$count renders compared, $differ differ"
[ "$differ" -eq 0 ]
