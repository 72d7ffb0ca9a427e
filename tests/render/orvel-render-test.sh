#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# orvel-render from the outside: block-size invariance, presets, and a clear failure for every bad input.
# usage: orvel-render-test.sh ORVEL_RENDER PRESET_ROOT
set -u
render=$1
preset_root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export ORVEL_USER_DATA_DIR="$work/user" ORVEL_SHARED_DATA_DIR="$preset_root"

passed=0
failed=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}

# A Standard MIDI File of one track (format 0); the division defaults to 480 ticks per beat.
midi_file() { # track bytes as printf escapes, [division bytes]
    local length
    length=$(printf "$1" | wc -c)
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01'
    printf "${2:-\\x01\\xe0}"
    printf 'MTrk\x00\x00\x00'
    printf "\\x$(printf '%02x' "$length")"
    printf "$1"
}
# A C major triad held for one beat, pedal down.
midi_file '\x00\xb0\x40\x7f\x00\x90\x3c\x64\x00\x90\x40\x5a\x00\x90\x43\x50\x83\x60\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\xb0\x40\x00\x00\xff\x2f\x00' > chord.mid
# One note, then a delta time of 0x0FFFFFFF ticks (about 78 hours) before its note-off.
midi_file '\x00\x90\x3c\x64\xff\xff\xff\x7f\x80\x3c\x00\x00\xff\x2f\x00' > huge.mid
# The same with a delta of 0x1FFFFF ticks (36 minutes): a render long enough to interrupt.
midi_file '\x00\x90\x3c\x64\xff\xff\x7f\x80\x3c\x00\x00\xff\x2f\x00' > long.mid
midi_file '\x00\x90\x3c\x64\x83\x60\x80\x3c\x00\x00\xff\x2f\x00' '\x00\x00' > division0.mid
# 33 keys struck at full velocity: louder than full scale at the default volume.
loud=''
for key in $(seq 40 72); do loud="$loud\\x00\\x90\\x$(printf '%02x' "$key")\\x7f"; done
midi_file "$loud\\x83\\x60\\xff\\x2f\\x00" > loud.mid

# The same sound whatever the block size, when no parameter moves.
"$render" chord.mid --block 64 --bits 32f -o b64.wav > /dev/null
"$render" chord.mid --block 512 --bits 32f -o b512.wav > /dev/null
check "64- and 512-sample blocks give identical files" cmp -s b64.wav b512.wav
check "the render is not silent" test "$(stat -c %s b64.wav)" -gt 100000

# A factory preset by title, and a preset file by path.
check "a factory preset by title" "$render" chord.mid --preset "Suitcase" -o suitcase.wav
check "a preset file by path" "$render" chord.mid --preset "$preset_root/Factory Presets/03_Driven/00_Growl.orvelpreset" -o growl.wav
check "presets change the sound" bash -c '! cmp -s suitcase.wav growl.wav'

# Each bad input: non-zero exit, one line naming the problem, and no output file.
printf 'MThd\x00\x00\x00\x06garbage' > corrupt.mid
head -c 100 /dev/urandom > random.mid
mkdir -p readonly && chmod 555 readonly
expect_failure() { # description, expected text, arguments...
    local what=$1 text=$2
    shift 2
    rm -f out.wav
    "$render" "$@" -o out.wav > stdout.txt 2> stderr.txt
    local code=$?
    check "$what: exit code" test $code -ne 0
    check "$what: says \"$text\"" grep -q -- "$text" stderr.txt
    check "$what: one line" test "$(grep -c . stderr.txt)" -eq 1
    check "$what: no output file" test ! -e out.wav
}
expect_failure "missing MIDI file" "no such file" missing.mid
expect_failure "corrupt MIDI file" "not a readable Standard MIDI File" corrupt.mid
expect_failure "random bytes" "not a readable Standard MIDI File" random.mid
expect_failure "unknown parameter" "unknown parameter" chord.mid --param Loudness=0.5
expect_failure "value out of range" "from 0 to 1" chord.mid --param Air=1.5
expect_failure "value not a number" "from 0 to 1" chord.mid --param 3=high
expect_failure "unknown preset" "no preset file or preset titled" chord.mid --preset "No Such Preset"
expect_failure "unknown preset: both folders named" "$preset_root/Factory Presets and $work/user/User Presets" chord.mid --preset "No Such Preset"
expect_failure "division 0" "time division is 0" division0.mid
expect_failure "a performance of 78 hours" "279621 s long, more than the limit of 3600 s (--max-length" huge.mid
expect_failure "a lower limit" "2185 s long, more than the limit of 60 s" long.mid --max-length 60
expect_failure "not a preset file" "is not an Orvel preset file" chord.mid --preset chord.mid
expect_failure "bad bit depth" "--bits" chord.mid --bits 12
expect_failure "unknown option" "unknown option" chord.mid --loud

rm -f readonly/out.wav
"$render" chord.mid -o readonly/sub/out.wav > /dev/null 2> stderr.txt
check "missing output folder fails" test $? -ne 0
check "missing output folder is named" grep -q "does not exist" stderr.txt
if [ "$(id -u)" -ne 0 ]; then
    "$render" chord.mid -o readonly/out.wav > /dev/null 2> stderr.txt
    check "unwritable output fails" test $? -ne 0
    check "nothing left in the unwritable folder" test -z "$(ls -A readonly)"
fi

start=$(date +%s%N)
"$render" huge.mid -o out.wav > /dev/null 2>&1
check "the 78-hour file is refused within a second" test $(( ($(date +%s%N) - start) / 1000000 )) -lt 1000

# The targets that are not plain files: a symlink is followed, its file replaced; a FIFO and a character
# device receive the render in place; a replaced file keeps its mode.
echo old > real.wav
chmod 640 real.wav
ln -s real.wav link.wav
"$render" chord.mid -o link.wav > /dev/null
check "a symlink stays a symlink" test -L link.wav
check "the file it points to is the render" bash -c "head -c 4 real.wav | grep -q RIFF"
check "the replaced file keeps its mode" test "$(stat -c %a real.wav)" = 640
mkfifo pipe.wav
cat pipe.wav > from-pipe.wav &
reader=$!
"$render" chord.mid -o pipe.wav > /dev/null
wait $reader
check "a FIFO stays a FIFO" test -p pipe.wav
check "the reader of a FIFO gets the render" cmp -s from-pipe.wav real.wav
if mknod null-device c 1 3 2> /dev/null; then
    "$render" chord.mid -o null-device > /dev/null
    check "a character device is written into" test $? -eq 0
    check "a character device stays a device" test -c null-device
fi
"$render" chord.mid -o /dev/full > /dev/null 2> stderr.txt
check "a full device fails" test $? -ne 0
check "a full device is named" grep -q "No space left" stderr.txt
check "no temporary file is left in the folder" test -z "$(ls -A | grep '^\.')"

# Interrupted: no temporary file, and the exit status of the signal.
for signal in INT:130 TERM:143 HUP:129; do
    "$render" long.mid -o long.wav > /dev/null 2>&1 &
    pid=$!
    sleep 0.5
    kill -"${signal%:*}" $pid
    wait $pid
    check "SIG${signal%:*} ends with ${signal#*:}" test $? -eq "${signal#*:}"
    check "SIG${signal%:*} leaves no temporary file" test -z "$(ls -A | grep '^\.long')"
    check "SIG${signal%:*} leaves no output" test ! -e long.wav
done

# Clipping is counted and a way out is named.
"$render" loud.mid -o loud.wav > stdout.txt
check "clipped samples are counted" grep -q "clipped: [0-9]* samples" stdout.txt
check "the way out is named" grep -q -- '--bits 32f.*--param "Main Volume=0\.[0-9]*"' stdout.txt
suggested=$(sed -n 's/.*Main Volume=\([0-9.]*\).*/\1/p' stdout.txt)
"$render" loud.mid --param "Main Volume=$suggested" -o loud.wav > stdout.txt
check "the suggested volume does not clip" bash -c "! grep -q clipped stdout.txt"

# An existing file is only replaced by a finished render.
echo "keep" > keep.wav
"$render" missing.mid -o keep.wav > /dev/null 2>&1
check "a failed render leaves an existing file alone" grep -q keep keep.wav

echo "$passed passed, $failed failed"
test $failed -eq 0
