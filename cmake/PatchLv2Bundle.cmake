# Corrects the Turtle that JUCE 7.0.5's LV2 helper writes, so that the bundle passes lv2_validate:
# the plug-in is also a doap:Project (it carries maintainer and release), ui:noUserResize is a feature and
# options:interface extension data (JUCE lists them the other way round), and the property that the
# generated program preset stores gets a definition and a label.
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

replace_once("${BUNDLE}/dsp.ttl" "\ta lv2:InstrumentPlugin ;" "\ta lv2:InstrumentPlugin , doap:Project ;")

replace_once("${BUNDLE}/ui.ttl"
    "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;"
    "\t\topts:interface ,\n\t\tui:resize ;")
replace_once("${BUNDLE}/ui.ttl"
    "lv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;"
    "lv2:optionalFeature\n\t\tui:noUserResize ,\n\t\tui:resize ,\n\t\topts:options ;")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(FIND "${manifest}" "${URI}:Program>\n\ta <http" defined)
if(defined EQUAL -1)
    file(APPEND "${BUNDLE}/manifest.ttl"
        "\n<${URI}:Program>\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n\trdfs:label \"Program\" .\n")
endif()
