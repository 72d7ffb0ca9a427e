#!/usr/bin/env bash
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

# A small Standard MIDI File: format 0, 480 ticks per beat, a C major triad held for one beat, pedal down.
midi_track='\x00\xb0\x40\x7f\x00\x90\x3c\x64\x00\x90\x40\x5a\x00\x90\x43\x50\x83\x60\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\xb0\x40\x00\x00\xff\x2f\x00'
track_length=$(printf "$midi_track" | wc -c)
{
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0'
    printf 'MTrk\x00\x00\x00'
    printf "\\x$(printf '%02x' "$track_length")"
    printf "$midi_track"
} > chord.mid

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
expect_failure "unknown preset" "no preset file or factory preset" chord.mid --preset "No Such Preset"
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

# An existing file is only replaced by a finished render.
echo "keep" > keep.wav
"$render" missing.mid -o keep.wav > /dev/null 2>&1
check "a failed render leaves an existing file alone" grep -q keep keep.wav

echo "$passed passed, $failed failed"
test $failed -eq 0
