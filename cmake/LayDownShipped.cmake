# Lays the shipped files of one folder (language files, Tidy profiles) into
# the settings folder beside the build-tree program, keeping the user's own:
#   - a shipped file the folder lacks is laid down;
#   - a file still as the build laid it down is replaced when the shipped
#     file has changed since, and removed when it is shipped no more;
#   - a file the user changed (or made) is never touched, nor is any other
#     file of the folder.
# What was laid down is recorded (one "<sha256> <name>" line per file) in
# RECORD, which lies outside the settings folder.
#
# cmake -DSOURCE=<shipped folder> -DEXTENSION=<of the shipped files, e.g. .config>
#       -DTARGET=<settings sub-folder> -DRECORD=<record file> -P LayDownShipped.cmake
cmake_minimum_required(VERSION 3.25)
foreach(_var SOURCE EXTENSION TARGET RECORD)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "LayDownShipped.cmake: -D${_var}=... is missing")
  endif()
endforeach()

foreach(_var SOURCE TARGET RECORD)
  get_filename_component(${_var} "${${_var}}" ABSOLUTE)
endforeach()
file(MAKE_DIRECTORY "${TARGET}")

# The record: laid_<name> holds the hash of what was laid down as <name>.
set(_recorded "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" _lines)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([0-9a-f]+) (.+)$")
      set(_name "${CMAKE_MATCH_2}")
      set("laid_${_name}" "${CMAKE_MATCH_1}")
      list(APPEND _recorded "${_name}")
    endif()
  endforeach()
endif()

set(_record_text "")
file(GLOB _shipped RELATIVE "${SOURCE}" "${SOURCE}/*${EXTENSION}")
list(SORT _shipped)
foreach(_name IN LISTS _shipped)
  file(SHA256 "${SOURCE}/${_name}" _new)
  set(_there "${TARGET}/${_name}")
  set(_laid "")
  if(NOT EXISTS "${_there}")
    file(COPY_FILE "${SOURCE}/${_name}" "${_there}")
    set(_laid "${_new}")
  else()
    file(SHA256 "${_there}" _now)
    if(_now STREQUAL _new)
      # Already the shipped file (laid down before, or the same by hand).
      set(_laid "${_new}")
    elseif(DEFINED "laid_${_name}" AND _now STREQUAL "${laid_${_name}}")
      # Untouched since the build laid it down: the shipped file changed.
      file(COPY_FILE "${SOURCE}/${_name}" "${_there}")
      set(_laid "${_new}")
    elseif(DEFINED "laid_${_name}")
      # The user's version: kept, and the record keeps what was laid down.
      set(_laid "${laid_${_name}}")
    endif()
    # A differing file that was never laid down is the user's: left alone.
  endif()
  if(NOT _laid STREQUAL "")
    string(APPEND _record_text "${_laid} ${_name}\n")
  endif()
endforeach()

# Files laid down before that are shipped no more (removed or renamed in the
# source): removed only when still as laid down.
foreach(_name IN LISTS _recorded)
  if(NOT _name IN_LIST _shipped AND EXISTS "${TARGET}/${_name}")
    file(SHA256 "${TARGET}/${_name}" _now)
    if(_now STREQUAL "${laid_${_name}}")
      file(REMOVE "${TARGET}/${_name}")
    endif()
  endif()
endforeach()

get_filename_component(_record_dir "${RECORD}" DIRECTORY)
file(MAKE_DIRECTORY "${_record_dir}")
file(WRITE "${RECORD}.new" "${_record_text}")
file(RENAME "${RECORD}.new" "${RECORD}")
