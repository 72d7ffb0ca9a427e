#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The LV2 plug-in's window in a real LV2 host: Debian's jalv (GTK) on a display and a JACK dummy server of the
# test's own. The window must appear at its size (1024 × 335) and the host must run on and close cleanly.
set -uo pipefail
lv2_dir=$1   # the folder holding Orvel.lv2
archive=$2   # the asset archive the window is drawn from

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/jalv.log" ] && tail -20 "$work/jalv.log"; exit 1; }

for tool in Xvfb jackd jalv.gtk3 xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
done

# A display of our own: the server writes its number once it is ready.
exec 3> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"

# A JACK server of our own, on a name no other test uses.
export JACK_DEFAULT_SERVER="orvel-test-$$"
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/shared/appdata" "$work/user"
cp "$archive" "$work/shared/appdata/Assets.oba"
export ORVEL_SHARED_DATA_DIR="$work/shared" ORVEL_USER_DATA_DIR="$work/user" LV2_PATH="$lv2_dir"

jalv.gtk3 https://orbandale.example/plugins/orvel >"$work/jalv.log" 2>&1 &
jalv=$!
pids+=($jalv)

found=""
for _ in $(seq 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q " 1024x335+"; then found=yes; break; fi
    kill -0 "$jalv" 2>/dev/null || fail "jalv ended before the window appeared"
    sleep 0.1
done
[ -n "$found" ] || fail "no 1024x335 window appeared"

sleep 2
kill -0 "$jalv" 2>/dev/null || fail "jalv ended while the window was open"
kill -TERM "$jalv"
for _ in $(seq 50); do kill -0 "$jalv" 2>/dev/null || break; sleep 0.1; done
kill -0 "$jalv" 2>/dev/null && fail "jalv did not close"
wait "$jalv"
status=$?
[ "$status" -lt 128 ] || fail "jalv ended with signal $((status - 128))"
echo "jalv showed the 1024x335 window and closed"
