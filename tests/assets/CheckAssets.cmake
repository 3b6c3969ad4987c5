# Runs `velvetmirror --check-assets` with no list, as a player's machine would after a build:
# the program checks the game's own manifest. Fails on every asset it cannot find or load,
# and when the program did not look at every row of the manifest that ships.
#
#   cmake -DPROGRAM=... -DMANIFEST=.../assets/manifest.tsv -DDATA_DIR=...
#         "-DASSET_DIRS=dir1;dir2" -P CheckAssets.cmake
#
# The rows the game writes at run time must not be shipped either: a copy in an asset
# folder would be found instead of the file the game wrote (or hide that it never wrote it).
cmake_minimum_required(VERSION 3.25)

foreach(var PROGRAM MANIFEST DATA_DIR ASSET_DIRS)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CheckAssets.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no asset manifest at ${MANIFEST}")
endif()

# A fresh writable folder, so that saves left by an earlier run are not counted as found.
file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
execute_process(
  COMMAND "${PROGRAM}" --data-dir "${DATA_DIR}" --check-assets
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

# The manifest's rows (comments, the header and blank lines left out): name, kind, source.
# Only the name and source are kept as list items; no name holds a semicolon, which a CMake
# list would take apart, and the check below fails loudly if one ever does.
file(STRINGS "${MANIFEST}" lines ENCODING UTF-8)
set(rows 0)
set(written "")
set(header_seen FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT header_seen)
    set(header_seen TRUE)
    continue()
  endif()
  if(NOT line MATCHES "^([^\t]+)\t[^\t]+\t([^\t]+)$")
    message(FATAL_ERROR "a manifest row that is not name, kind and source: \"${line}\"")
  endif()
  math(EXPR rows "${rows} + 1")
  if(CMAKE_MATCH_2 STREQUAL "written at run time")
    list(APPEND written "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH written written_rows)
if(written_rows EQUAL 0)
  message(FATAL_ERROR "the manifest marks no file as written at run time")
endif()
foreach(name IN LISTS written)
  foreach(dir IN LISTS ASSET_DIRS)
    file(GLOB_RECURSE shipped "${dir}/${name}")
    if(shipped)
      message(FATAL_ERROR "\"${name}\" is written by the game at run time but ships in ${shipped}")
    endif()
  endforeach()
endforeach()
math(EXPR want "${rows} - ${written_rows}")

# Problems come one per line, "name<TAB>reason"; any at all is a failure.
if(NOT out STREQUAL "")
  message(FATAL_ERROR "assets missing or broken:\n${out}${err}")
endif()

# The summary proves the check read this manifest and looked at every row that ships, not at
# another list or a cut one.
if(NOT err MATCHES "checking the assets listed in ([^\n]*)\n")
  message(FATAL_ERROR "${PROGRAM} did not say which list it checked (exit ${rc}):\n${err}")
endif()
file(REAL_PATH "${CMAKE_MATCH_1}" checked_list)
file(REAL_PATH "${MANIFEST}" manifest_path)
if(NOT checked_list STREQUAL manifest_path)
  message(FATAL_ERROR "${PROGRAM} checked ${checked_list}, not the manifest ${manifest_path}")
endif()
if(NOT err MATCHES "([0-9]+) of ([0-9]+) assets missing or broken")
  message(FATAL_ERROR "no summary from ${PROGRAM} (exit ${rc}):\n${out}${err}")
endif()
set(checked "${CMAKE_MATCH_2}")
if(NOT checked EQUAL want)
  message(FATAL_ERROR "the check looked at ${checked} assets; the manifest has ${rows} rows, of "
                      "which ${written_rows} are written at run time, so ${want} were due")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (exit ${rc}) without naming an asset:\n${err}")
endif()
message(STATUS "${checked} assets found and loaded; written by the game, not shipped: ${written}")
