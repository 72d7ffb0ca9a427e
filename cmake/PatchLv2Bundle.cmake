# SPDX-License-Identifier: GPL-3.0-or-later
# Corrects the Turtle that JUCE 7.0.5's LV2 helper writes, so that the bundle passes lv2_validate and hosts read
# it right: the plug-in is also a doap:Project (it carries maintainer, release and licence), the maintainer's
# email is a mailto: URI, ui:noUserResize is a feature and
# options:interface extension data (JUCE lists them the other way round), and the property that the
# presets are the factory presets with their full state.
# Usage: cmake -DBUNDLE=<path to Orvel.lv2> -DURI=<plug-in URI> -P PatchLv2Bundle.cmake
function(replace_once file from to)
    file(READ "${file}" text)
    string(FIND "${text}" "${to}" already)
    if(already GREATER -1)
        return()
    endif()
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file}: expected text not found; has JUCE's LV2 output changed?\n${from}")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    file(WRITE "${file}" "${text}")
endfunction()

replace_once("${BUNDLE}/dsp.ttl" "\ta lv2:InstrumentPlugin ;" "\ta lv2:InstrumentPlugin , doap:Project ;\n\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;")
# JUCE writes the maintainer's email as a bare (relative) URI, which resolves to a file in the bundle.
replace_once("${BUNDLE}/dsp.ttl" "\t\tfoaf:mbox <hello@orbandale.example> ;" "\t\tfoaf:mbox <mailto:hello@orbandale.example> ;")

replace_once("${BUNDLE}/ui.ttl"
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;"
    "\t\topts:interface ,\n\t\tui:resize ;")
replace_once("${BUNDLE}/ui.ttl"
    "lv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;"
    "lv2:optionalFeature\n\t\tui:noUserResize ,\n\t\tui:resize ,\n\t\topts:options ;")

# The presets: JUCE lists one preset per program holding only its number; they are replaced by the factory
# presets with their full state (written by orvel-lv2-presets), and the state's property gets a definition.
file(READ "${BUNDLE}/manifest.ttl" manifest)
string(FIND "${manifest}" "<${URI}:preset" first_preset)
if(first_preset GREATER -1)
    string(SUBSTRING "${manifest}" 0 ${first_preset} manifest)
endif()
file(READ "${PRESETS}/manifest-presets.ttl" presets)
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}${presets}"
    "<${URI}:StateString>\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
    "\trdfs:label \"Orvel state\" ;\n\trdfs:comment \"The plug-in's saved state, as text.\" .\n")
file(COPY_FILE "${PRESETS}/presets.ttl" "${BUNDLE}/presets.ttl")
