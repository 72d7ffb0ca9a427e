#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Orvel in Ardour 7 (headless, through its Lua session tool and the dummy audio backend), as LV2 and as VST3:
# the host lists the factory presets as factory presets, loading one changes the sound, the parameter list
# shows the defaults (VST3; Ardour keeps LV2 parameters as properties it does not read back), and a saved
# session reloads with the preset's values.
# usage: ardour-host-test.sh ARTEFACTS_FOLDER SHARED_DATA_ROOT
set -uo pipefail
artefacts=$(realpath "$1")
shared=$(realpath "$2")

lua=$(command -v ardour7-lua) || { echo "ardour7-lua is missing (scripts/deps installs Debian's ardour)"; exit 1; }
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | head -n1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ardour keeps its configuration and plug-in caches under the home folder: a fresh one of the test's own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export ORVEL_SHARED_DATA_DIR="$shared" ORVEL_USER_DATA_DIR="$work/user"
export LV2_PATH="$artefacts/LV2" VST3_PATH="$artefacts/VST3"
mkdir -p "$HOME"

# Ardour finds a VST3 only through its scan cache.
LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -q -f "$artefacts/VST3/Orvel.vst3" || { echo "FAIL: the VST3 scan"; exit 1; }

cat > "$work/session.lua" <<'EOF'
local kind, id, folder = os.getenv ("KIND"), os.getenv ("PLUGIN"), os.getenv ("SESSION")
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)

local function plugin_of (session)
  for r in session:get_routes ():iter () do
    local proc = r:nth_plugin (0)
    if not proc:isnil () then return proc end
  end
end

local function values (proc)
  local pi, out = proc:to_insert ():plugin (0), {}
  for i = 0, pi:parameter_count () - 1 do
    local pd = ARDOUR.ParameterDescriptor ()
    local _, t = pi:get_parameter_descriptor (i, pd)
    out[#out + 1] = string.format ("%s=%.3f", t[2].label, ARDOUR.LuaAPI.get_plugin_insert_param (proc:to_insert (), i, true))
  end
  return table.concat (out, " ")
end

if os.getenv ("RELOAD") == "1" then
  Session = load_session (folder, "orvel")
  print ("reloaded: " .. values (plugin_of (Session)))
  close_session ()
  return
end

Session = create_session (folder, "orvel", 48000)
local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
  true, ARDOUR.PluginInfo (), nil, nil, 1, "keys", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local proc = ARDOUR.LuaAPI.new_plugin (Session, id, kind == "lv2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3, "")
if proc:isnil () then print ("no plugin " .. id) close_session () return end
tracks:front ():add_processor_by_index (proc, 0, nil, true)
local pi = proc:to_insert ():plugin (0)
print ("plugin: " .. pi:name ())
for title in string.gmatch (os.getenv ("TITLES"), "[^|]+") do
  local preset = pi:preset_by_label (title)
  if preset then print ("preset: " .. title .. " " .. (preset.user and "user" or "factory")) else print ("missing preset: " .. title) end
end
print ("fresh: " .. values (proc))
pi:load_preset (pi:preset_by_label ("Growl"))
ARDOUR.LuaAPI.usleep (200000)
print ("growl: " .. values (proc))
Session:save_state ("", false, false, false, false, false)
close_session ()
EOF

titles=$(cut -f2 "$(dirname "$0")/../../presets/factory-presets.tsv" | grep -v '^#' | grep . | paste -sd '|')
failed=0
check() { # description, then a command that must succeed
    if ! "${@:2}"; then echo "FAILED: $1"; failed=$((failed + 1)); fi
}

for kind in lv2 vst3; do
    plugin=https://orbandale.example/plugins/orvel
    [ "$kind" = vst3 ] && plugin=ABCDEF019182FAEB4F7262614F72766C
    out="$work/$kind.txt"
    KIND=$kind PLUGIN=$plugin SESSION="$work/$kind" TITLES="$titles" timeout 120 "$lua" "$work/session.lua" > "$out" 2>&1
    RELOAD=1 KIND=$kind SESSION="$work/$kind" timeout 120 "$lua" "$work/session.lua" >> "$out" 2>&1
    grep -E '^(plugin|preset|missing|fresh|growl|reloaded)' "$out" | sed "s/^/$kind: /"

    check "$kind: loaded" grep -q '^plugin: Orvel' "$out"
    check "$kind: all 16 factory presets listed as factory presets" test "$(grep -c '^preset: .* factory$' "$out")" -eq 16
    check "$kind: no preset missing" bash -c "! grep -q '^missing' '$out'"
    if [ "$kind" = vst3 ]; then
        check "vst3: the parameter list shows the defaults" grep -q '^fresh: Main Volume=0.700 Wobble Speed=0.300' "$out"
        check "vst3: loading Growl changes the values" grep -q '^growl: Main Volume=0.550' "$out"
        check "vst3: the reloaded session has Growl's values" grep -q '^reloaded: Main Volume=0.550' "$out"
    else
        # Ardour saves the plug-in's own state: it must be Growl's exactly.
        growl=$(grep -A6 'preset-driven-growl>' "$artefacts/LV2/Orvel.lv2/presets.ttl" | grep -o '"52\.[^"]*"')
        check "lv2: the saved session holds Growl's state" grep -rqF "$growl" "$work/lv2/plugins"
    fi
done
exit $((failed > 0))
