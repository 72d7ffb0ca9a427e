#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The engine's output, bit for bit: each fixed workload must give its recorded checksum with every voice kernel
# this processor runs and at every block size. A change of sound shows here; an optimisation must not. The demo
# moves parameters, whose ramps span a host block, so at one frame a block it sounds (slightly) different. The
# chord (its held notes die away after about 7 s), the tail and idle end in a tail that ends: their output
# rests at +0 a second after it fell below -144 dBFS.
# Usage: render-checksums.sh ORVEL_ENGINE_RENDER
set -uo pipefail
render=$1

declare -A expected=(
    [busy]=a9f31f909a896108
    [chord]=b04d8798509e0c90
    [demo]=57b481ea189cb855
    [tail]=a4cbc9ea614c6b97
    [idle]=a8916ef8bece06d7
    [demo/1]=44b1c85a73beed06
)

failures=0
for kernel in baseline avx2 avx512; do
    if ! "$render" --workload idle --seconds 0.01 --kernel "$kernel" > /dev/null 2>&1; then
        echo "kernel $kernel: not available on this processor, skipped"
        continue
    fi
    for workload in busy chord demo tail idle; do
        for block in 1 64 512; do
            want=${expected[$workload/$block]:-${expected[$workload]}}
            line=$("$render" --workload "$workload" --kernel "$kernel" --block "$block")
            got=$(sed -n 's/.*checksum \([0-9a-f]*\).*/\1/p' <<< "$line")
            if [[ "$got" != "$want" ]]; then
                echo "FAIL $workload, kernel $kernel, block $block: checksum $got, expected $want"
                failures=$((failures + 1))
            fi
        done
    done
    echo "kernel $kernel: checked"
done
exit $((failures > 0))
