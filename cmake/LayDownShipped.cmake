# Lays the shipped files of one folder (language files, Tidy profiles) into
# the settings folder beside the build-tree program, keeping the user's own:
#   - a shipped file the folder lacks is laid down;
#   - a file still as the build laid it down is replaced when the shipped
#     file has changed since, and removed when it is shipped no more;
#   - a file the user changed (or made) is never touched, nor is any other
#     file of the folder.
# What was laid down is recorded (one "<sha256> <name>" line per file) in
# RECORD, which lies outside the settings folder; a name may have two lines
# (what was there and what replaces it) while a lay-down is under way. A
# lay-down stopped at any moment is finished by the next one and never
# leaves a file of its own that a later one takes for the user's:
#   - the record of what it is about to lay down is written first;
#   - each copy goes to a temporary name beside the file and is renamed
#     over it, so the file is always the old one or the new one, whole;
#   - the record is written whole under another name and renamed over the
#     old one.
# One line tells how many files were laid down, replaced and kept as the
# user's, and which were kept.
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
get_filename_component(_record_dir "${RECORD}" DIRECTORY)
file(MAKE_DIRECTORY "${_record_dir}")

# The record: laid_<name> holds the hashes of what was laid down as <name>.
# A name that could lead out of the folder is no file of the lay-down.
set(_recorded "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" _lines)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([0-9a-f]+) (.+)$")
      set(_hash "${CMAKE_MATCH_1}")
      set(_name "${CMAKE_MATCH_2}")
      if(_name MATCHES "[/\\\\]" OR _name MATCHES "\\.\\.")
        continue()
      endif()
      list(APPEND "laid_${_name}" "${_hash}")
      list(APPEND _recorded "${_name}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _recorded)
endif()

# The temporary name a copy is made under.
function(_lay_down_temporary out name)
  set(${out} "${TARGET}/.${name}.laying-down" PARENT_SCOPE)
endfunction()

# Writes the record whole under another name, then puts it in place.
function(_lay_down_write_record text)
  file(WRITE "${RECORD}.new" "${text}")
  file(RENAME "${RECORD}.new" "${RECORD}")
endfunction()

# What each shipped file needs: laid down (missing), replaced (as laid down
# before, the shipped file changed), kept (the user's) or nothing.
set(_intent "")
set(_final "")
set(_lay "")
set(_replace "")
set(_kept "")
file(GLOB _shipped RELATIVE "${SOURCE}" "${SOURCE}/*${EXTENSION}")
list(SORT _shipped)
foreach(_name IN LISTS _shipped)
  # A copy an interrupted lay-down left under its temporary name.
  _lay_down_temporary(_temporary "${_name}")
  file(REMOVE "${_temporary}")
  file(SHA256 "${SOURCE}/${_name}" _new)
  set(_there "${TARGET}/${_name}")
  set("new_${_name}" "${_new}")
  if(NOT EXISTS "${_there}")
    list(APPEND _lay "${_name}")
    string(APPEND _intent "${_new} ${_name}\n")
    string(APPEND _final "${_new} ${_name}\n")
    continue()
  endif()
  file(SHA256 "${_there}" _now)
  if(_now STREQUAL _new)
    # Already the shipped file (laid down before, or the same by hand).
    string(APPEND _intent "${_new} ${_name}\n")
    string(APPEND _final "${_new} ${_name}\n")
  elseif(_now IN_LIST "laid_${_name}")
    # Untouched since the build laid it down: the shipped file changed. Both
    # are the build's until the new one is in place.
    list(APPEND _replace "${_name}")
    string(APPEND _intent "${_now} ${_name}\n${_new} ${_name}\n")
    string(APPEND _final "${_new} ${_name}\n")
  else()
    # The user's version, or the user's own file of that name: kept. The
    # record keeps what was laid down, if anything.
    list(APPEND _kept "${_name}")
    foreach(_hash IN LISTS "laid_${_name}")
      string(APPEND _intent "${_hash} ${_name}\n")
      string(APPEND _final "${_hash} ${_name}\n")
    endforeach()
  endif()
endforeach()

# Files laid down before that are shipped no more (removed or renamed in the
# source): removed only when still as laid down. The record keeps them until
# they are gone.
set(_drop "")
foreach(_name IN LISTS _recorded)
  _lay_down_temporary(_temporary "${_name}")
  file(REMOVE "${_temporary}")
  if(NOT _name IN_LIST _shipped AND EXISTS "${TARGET}/${_name}")
    file(SHA256 "${TARGET}/${_name}" _now)
    if(_now IN_LIST "laid_${_name}")
      list(APPEND _drop "${_name}")
      string(APPEND _intent "${_now} ${_name}\n")
    endif()
  endif()
endforeach()

if(_lay OR _replace OR _drop)
  _lay_down_write_record("${_intent}")
  foreach(_name IN LISTS _lay _replace)
    _lay_down_temporary(_temporary "${_name}")
    file(COPY_FILE "${SOURCE}/${_name}" "${_temporary}")
    file(RENAME "${_temporary}" "${TARGET}/${_name}")
  endforeach()
  foreach(_name IN LISTS _drop)
    file(REMOVE "${TARGET}/${_name}")
  endforeach()
endif()
_lay_down_write_record("${_final}")

get_filename_component(_folder "${TARGET}" NAME)
list(LENGTH _lay _lay_count)
list(LENGTH _replace _replace_count)
list(LENGTH _kept _kept_count)
set(_summary "${_folder}: ${_lay_count} laid down, ${_replace_count} replaced, ${_kept_count} kept as the user's")
if(_kept)
  list(JOIN _kept ", " _kept_names)
  string(APPEND _summary " (${_kept_names})")
endif()
message(STATUS "${_summary}")
