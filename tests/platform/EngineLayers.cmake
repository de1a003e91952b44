# Checks the include graph of the engine layer (src/platform), so its layers stay stacked:
#   - the engine includes no game header: every quoted include names a "platform/..." header;
#   - math includes nothing of the engine but math, core nothing but core and math (the
#     foundation depends on nothing above it);
#   - no two folders include each other (ui and input, render and input, ...): between any two
#     folders the includes go one way.
# Run: cmake -DSOURCE_DIR=<repository root> -P tests/platform/EngineLayers.cmake
# Exits with an error listing every offending include (file:line and the header).

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../QuotedIncludes.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "EngineLayers.cmake: pass -DSOURCE_DIR=<repository root>")
endif()

# Includes left in place for now, each as "file -> header". They are not counted by the rules.
set(KNOWN_EXCEPTIONS
)

# Folders that may be included from the named foundation folder (besides itself).
set(ALLOWED_BELOW_math "")
set(ALLOWED_BELOW_core "math")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/platform/*.h" "${SOURCE_DIR}/src/platform/*.cpp")
list(SORT files)

set(problems "")
set(edges "")          # "from>to" folder pairs seen
foreach(f ${files})
  # The folder a file belongs to; files directly in src/platform assemble the whole engine.
  string(REGEX REPLACE "^src/platform/" "" rel "${f}")
  if(rel MATCHES "^([^/]+)/")
    set(from "${CMAKE_MATCH_1}")
  else()
    set(from "")
  endif()
  quoted_includes("${SOURCE_DIR}" "${f}" includes)
  foreach(include ${includes})
    string(REPLACE "|" ";" parts "${include}")
    list(GET parts 0 lineNo)
    list(GET parts 1 header)
    set(where "${f}:${lineNo}: ${header}")
    if(NOT header MATCHES "^platform/")
      string(APPEND problems "  ${where}: the engine includes a header outside src/platform\n")
      continue()
    endif()
    list(FIND KNOWN_EXCEPTIONS "${f} -> ${header}" known)
    if(NOT known EQUAL -1)
      continue()
    endif()
    string(REGEX REPLACE "^platform/" "" hrel "${header}")
    if(hrel MATCHES "^([^/]+)/")
      set(to "${CMAKE_MATCH_1}")
    else()
      set(to "")  # the engine's assembly (Engine.h, RegisterEngineTypes.h)
    endif()
    if(from STREQUAL to)
      continue()
    endif()
    if(from STREQUAL "math" OR from STREQUAL "core")
      list(FIND ALLOWED_BELOW_${from} "${to}" ok)
      if(ok EQUAL -1 OR to STREQUAL "")
        string(APPEND problems "  ${where}: ${from} is the foundation and includes nothing above it\n")
      endif()
    endif()
    if(NOT from STREQUAL "" AND NOT to STREQUAL "")
      list(APPEND edges "${from}>${to}")
      list(APPEND sites_${from}_${to} "${where}")
    endif()
  endforeach()
endforeach()

# Pairs of folders that include each other: name the includes on both sides.
list(REMOVE_DUPLICATES edges)
foreach(e ${edges})
  string(REPLACE ">" ";" ab "${e}")
  list(GET ab 0 a)
  list(GET ab 1 b)
  if(a STRLESS b AND "${b}>${a}" IN_LIST edges)
    string(APPEND problems "  ${a} and ${b} include each other; pick one direction:\n")
    foreach(s ${sites_${a}_${b}} ${sites_${b}_${a}})
      string(APPEND problems "    ${s}\n")
    endforeach()
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The engine's layers are crossed:\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "engine layers hold (${count} files)")
