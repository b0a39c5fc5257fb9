# Checks that every .ts file in TS_DIR is complete and current: lupdate run over SOURCES into a
# copy of the file (in WORK_DIR) must find no text without its translation ("unfinished"), none
# that the sources no longer have ("vanished", "obsolete"), and no empty translation, and must
# leave the copy exactly as the repository keeps it.
#
#   cmake -DLUPDATE=<lupdate> -DSOURCES=<src>[|<folder>...] -DTS_DIR=<translations> -DWORK_DIR=<dir>
#         -P check_translations.cmake
#
# SOURCES names the folders lupdate reads, separated by "|" (the module's src/ and the programs
# whose output is translated, such as apps/trace).
#
# The same lupdate command, run on the files in TS_DIR themselves, brings them up to date after
# a change of texts (see docs/translations.md); then translate what it marks unfinished.

foreach(var LUPDATE SOURCES TS_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_translations.cmake needs -D${var}=...")
  endif()
endforeach()

string(REPLACE "|" ";" source_folders "${SOURCES}")

file(GLOB ts_files "${TS_DIR}/*.ts")
if(NOT ts_files)
  message(FATAL_ERROR "No translation files in ${TS_DIR}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(problems "")
foreach(ts ${ts_files})
  get_filename_component(name "${ts}" NAME)
  # vorna_label_<language>.ts
  string(REGEX REPLACE "^.*_([a-zA-Z]+)\\.ts$" "\\1" language "${name}")
  set(copy "${WORK_DIR}/${name}")
  file(COPY_FILE "${ts}" "${copy}")
  execute_process(
    COMMAND "${LUPDATE}" -silent -locations none -source-language pt_BR -target-language ${language}
            -extensions cpp,h,ui ${source_folders} -ts "${copy}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
  endif()

  file(STRINGS "${copy}" lines)
  set(line_number 0)
  set(source "")
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "<source>([^<]*)")
      set(source "${CMAKE_MATCH_1}")
    endif()
    if(line MATCHES "type=\"(unfinished|vanished|obsolete)\"")
      string(APPEND problems "  ${name}:${line_number}: ${CMAKE_MATCH_1}: ${source}\n")
    elseif(line MATCHES "<translation></translation>|<translation/>")
      string(APPEND problems "  ${name}:${line_number}: empty translation: ${source}\n")
    endif()
  endforeach()

  file(READ "${ts}" kept)
  file(READ "${copy}" updated)
  if(NOT kept STREQUAL updated)
    string(APPEND problems "  ${name}: lupdate changes it; run lupdate on it and commit the result\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The translations are not complete and current:\n${problems}")
endif()
list(LENGTH ts_files count)
message(STATUS "${count} translation files complete and current")
