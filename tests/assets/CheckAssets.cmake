# Runs `velvetmirror --check-assets TABLE` as a player's machine would after a build and
# fails on every asset it cannot find or load, except the files the game writes itself.
#
#   cmake -DPROGRAM=... -DTABLE=... -DDATA_DIR=... "-DEXPECTED_MISSING=a.png;b.png"
#         "-DASSET_DIRS=dir1;dir2" -P CheckAssets.cmake
#
# The expected-missing files must not be shipped either: one in an asset folder would be
# found instead of the file the game wrote (or hide that the game never wrote it).
cmake_minimum_required(VERSION 3.25)

foreach(var PROGRAM TABLE DATA_DIR EXPECTED_MISSING)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CheckAssets.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${TABLE}")
  message(FATAL_ERROR "no asset table at ${TABLE}")
endif()

# A fresh writable folder, so that saves left by an earlier run are not counted as found.
file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
execute_process(
  COMMAND "${PROGRAM}" --data-dir "${DATA_DIR}" --check-assets "${TABLE}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

# Every asset row of the table (header and blank lines left out), and the ones the game
# writes at run time; the check must look at all the others.
# Only the name column is kept: the role texts hold semicolons and brackets, which a CMake
# list would take apart.
file(READ "${TABLE}" text)
string(REGEX REPLACE "\t[^\n]*" "" text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" names "${text}")
list(POP_FRONT names)
list(REMOVE_ITEM names "")
list(REMOVE_DUPLICATES names)
list(LENGTH names all)
set(expected_missing_rows 0)
foreach(name IN LISTS EXPECTED_MISSING)
  list(FIND names "${name}" at)
  if(at LESS 0)
    message(FATAL_ERROR "\"${name}\" is expected missing but the table does not list it")
  endif()
  math(EXPR expected_missing_rows "${expected_missing_rows} + 1")
  foreach(dir IN LISTS ASSET_DIRS)
    file(GLOB_RECURSE shipped "${dir}/${name}")
    if(shipped)
      message(FATAL_ERROR "\"${name}\" is written by the game at run time but ships in ${shipped}")
    endif()
  endforeach()
endforeach()
math(EXPR want "${all} - ${expected_missing_rows}")

# Problems come one per line, "name<TAB>reason"; any name at all is a failure unless expected.
set(failures "")
string(REPLACE "\n" ";" problem_lines "${out}")
foreach(line IN LISTS problem_lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "\t.*" "" name "${line}")
  list(FIND EXPECTED_MISSING "${name}" expected)
  if(expected LESS 0)
    string(APPEND failures "  ${line}\n")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "assets missing or broken:\n${failures}${err}")
endif()

# The summary proves the check looked at every other row, not at an empty or cut list.
if(NOT err MATCHES "([0-9]+) of ([0-9]+) assets missing or broken")
  message(FATAL_ERROR "no summary from ${PROGRAM} (exit ${rc}):\n${out}${err}")
endif()
set(checked "${CMAKE_MATCH_2}")
if(NOT checked EQUAL want)
  message(FATAL_ERROR "the check looked at ${checked} assets; the table has ${all}, of which "
                      "${expected_missing_rows} are written at run time, so ${want} were due")
endif()
if(NOT rc EQUAL 0 AND out STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} failed (exit ${rc}) without naming an asset:\n${err}")
endif()
message(STATUS "${checked} assets found and loaded; not shipped, as expected: ${EXPECTED_MISSING}")
