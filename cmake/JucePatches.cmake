# SPDX-License-Identifier: GPL-3.0-or-later
# The patches we carry against Debian's JUCE 7.0.5 plug-in wrappers (cmake/juce-patches/, one per fault, each
# opening with why). At configure time the one module they touch, juce_audio_plugin_client, is copied into the
# build folder and patched there; the wrapper targets then compile the copy. Debian's tree is never changed.
# Include after find_package(JUCE).

option(ORVEL_PATCH_JUCE "Apply the patches in cmake/juce-patches (OFF only to watch the tests they answer fail)" ON)
set(ORVEL_JUCE_PATCHES "")
if(ORVEL_PATCH_JUCE)
    set(ORVEL_JUCE_PATCHES
        "${CMAKE_CURRENT_LIST_DIR}/juce-patches/lv2-state-size-checked.patch"
        "${CMAKE_CURRENT_LIST_DIR}/juce-patches/lv2-midi-appended-in-order.patch"
        "${CMAKE_CURRENT_LIST_DIR}/juce-patches/vst3-private-state-size-checked.patch")
endif()

get_target_property(_orvel_module_root juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_orvel_patched_root "${CMAKE_BINARY_DIR}/juce-patched")
set(_orvel_stamp "${_orvel_patched_root}/.applied")

set(_orvel_patch_list "${_orvel_module_root}\n")
foreach(patch_file IN LISTS ORVEL_JUCE_PATCHES)
    file(SHA256 "${patch_file}" hash)
    string(APPEND _orvel_patch_list "${hash}\n")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
endforeach()

set(_orvel_applied "")
if(EXISTS "${_orvel_stamp}")
    file(READ "${_orvel_stamp}" _orvel_applied)
endif()

if(NOT _orvel_applied STREQUAL _orvel_patch_list)
    find_program(ORVEL_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE "${_orvel_patched_root}")
    file(COPY "${_orvel_module_root}/juce_audio_plugin_client" DESTINATION "${_orvel_patched_root}")
    # The copy keeps Debian's timestamps (GCC's #pragma once takes a header and its copy with the same contents
    # and time for one file, so the rest must keep them). The files any patch touches get a new time, so the
    # build compiles them again whenever patches are added, changed or left out.
    file(GLOB all_patches "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")
    foreach(patch_file IN LISTS all_patches)
        file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")
        list(TRANSFORM targets REPLACE "^\\+\\+\\+ b/([^\t]*).*" "${_orvel_patched_root}/\\1")
        file(TOUCH_NOCREATE ${targets})
    endforeach()
    foreach(patch_file IN LISTS ORVEL_JUCE_PATCHES)
        execute_process(COMMAND "${ORVEL_PATCH_PROGRAM}" -p1 -N -s -i "${patch_file}"
            WORKING_DIRECTORY "${_orvel_patched_root}" RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(failed)
            message(FATAL_ERROR "${patch_file} does not apply to ${_orvel_module_root}: ${out}")
        endif()
    endforeach()
    file(WRITE "${_orvel_stamp}" "${_orvel_patch_list}")
endif()

# Each format's wrapper target lists the module's sources; point them at the patched copy.
foreach(format IN ITEMS LV2 VST3 Standalone)
    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${_orvel_module_root}/juce_audio_plugin_client/" "${_orvel_patched_root}/juce_audio_plugin_client/")
    set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES "${sources}")
endforeach()
