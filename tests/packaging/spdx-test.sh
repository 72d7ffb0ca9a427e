#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the repository names its licence on one of its first lines.
cd "$(dirname "$0")/../.." || exit 1
missing=$(git ls-files | grep -E '\.(cpp|h|cmake|sh|lua)$|CMakeLists\.txt$|^scripts/|^\.ci/run$|\.[1-9]$|\.xml$' \
    | while read -r f; do head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || echo "$f"; done)
[ -z "$missing" ] || { echo "no SPDX-License-Identifier line in:"; echo "$missing"; exit 1; }
