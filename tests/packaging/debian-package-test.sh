#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of this build: cpack makes it, it holds what a distribution ships, and lintian reports no
# error or warning on it; the desktop entry and the AppStream data validate.
# usage: debian-package-test.sh BUILD_FOLDER
set -uo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() { if ! "${@:2}"; then echo "FAILED: $1"; failed=$((failed + 1)); fi; }

( cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log" 2>&1 ) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/orvel_*_amd64.deb 2>/dev/null | head -n1)
check "the package is named orvel_<version>_amd64.deb" test -f "$deb"
[ -f "$deb" ] || exit 1

dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//' > "$work/contents"
for path in ./usr/bin/Orvel ./usr/bin/orvel-render ./usr/lib/lv2/Orvel.lv2/libOrvel.so ./usr/lib/lv2/Orvel.lv2/presets.ttl \
            ./usr/lib/vst3/Orvel.vst3/Contents/x86_64-linux/Orvel.so "./usr/share/Orbandale/Orvel/Factory Presets/00_Factory Presets/00_INIT.orvelpreset" \
            ./usr/share/Orbandale/Orvel/appdata/Assets.oba ./usr/share/applications/com.orbandale.orvel.desktop \
            ./usr/share/metainfo/com.orbandale.orvel.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/orvel.png \
            ./usr/share/man/man1/Orvel.1.gz ./usr/share/man/man1/orvel-render.1.gz ./usr/share/doc/orvel/copyright; do
    check "the package holds $path" grep -qxF "$path" "$work/contents"
done
check "the package depends on the shared libraries it links" bash -c "dpkg-deb -f '$deb' Depends | grep -q libfreetype6"

lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" > "$work/lintian.txt"
cat "$work/lintian.txt"
check "lintian reports nothing" test ! -s "$work/lintian.txt"
check "the desktop entry validates" desktop-file-validate "$source_dir/assets/desktop/com.orbandale.orvel.desktop"
check "the AppStream data validates" appstreamcli validate --no-net "$source_dir/assets/desktop/com.orbandale.orvel.metainfo.xml"
exit $((failed > 0))
