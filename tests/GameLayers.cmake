# Checks the include graph of the game folders, so they stay stacked. From the top down:
#
#   app        main(): command line, windowed and headless runs, scenario runner
#   src        RegisterGameTypes (files directly in src/): the one list of every game type
#   bots       the autoplay bots: they play the levels through the machines and the tasks
#   tasks      construction tasks and object helpers: they report to the level scripts and the shell
#   machines   cranes, excavator, motion, traffic, animals, the lion levels' scripts
#   missions   mission framework and level scripts: they drive the shell's level flow
#   shell      game shell and flow: level controller, menus, loading, dialogues, progress
#   ads analytics   the ad mediator and the analytics reporter, side by side: neither includes the other
#   platform   the engine (its own layers: tests/platform/EngineLayers.cmake)
#
# A file includes headers of its own folder, of folders below it and of the engine. Every quoted
# include names its header from src/ ("shell/GameManager.h"), so the check sees where it points.
# The few includes that go up are forced by the design and listed in UPWARD with the reason; an
# entry that no longer matches an include fails too, so the list stays exact.
# Run: cmake -DSOURCE_DIR=<repository root> -P tests/GameLayers.cmake
# Exits with an error listing every offending include (file:line and the header); otherwise
# prints how many includes go between each pair of folders.

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/QuotedIncludes.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "GameLayers.cmake: pass -DSOURCE_DIR=<repository root>")
endif()

# The stacking, top first; folders of one entry stand side by side.
set(LEVELS app src bots tasks machines missions shell "ads,analytics" platform)

# Includes against the stacking, as "file -> header|reason".
set(UPWARD
  "src/shell/GameManager.cpp -> missions/MissionAI.h|the level controller reads the running mission's settings (percentage bar, car controls) once the level has started"
  "src/shell/DialougeSystem3D.cpp -> missions/MissionAI.h|the end of a 3D conversation completes the mission's current objective"
  "src/missions/Mission6AI.cpp -> tasks/PlacingPalet.h|the fence level's script hands the next fence part to the pallet task (its placingObj)"
  "src/missions/Mission9AI.cpp -> tasks/ExtensionMethods.h|the road level's script paints its road pieces with the object helpers' ChangeMaterial"
  "src/analytics/My_Game_Analytics.cpp -> shell/Preferences.h|Level_Up reports the level stored in the player's progress"
)

# Level of each folder, 0 at the top.
set(rank 0)
foreach(level ${LEVELS})
  string(REPLACE "," ";" folders "${level}")
  foreach(folder ${folders})
    set(RANK_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(allowed "")
foreach(entry ${UPWARD})
  string(REGEX REPLACE "\\|.*" "" site "${entry}")
  list(APPEND allowed "${site}")
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
list(FILTER files EXCLUDE REGEX "^src/platform/")
list(SORT files)

set(problems "")
set(used "")     # UPWARD entries that matched an include
set(pairs "")    # "from>to" folder pairs seen
foreach(f ${files})
  if(f MATCHES "^src/([^/]+)/")
    set(from "${CMAKE_MATCH_1}")
  else()
    set(from "src")
  endif()
  if(NOT DEFINED RANK_${from})
    string(APPEND problems "  ${f}: the folder ${from} has no place in the stacking (add it to LEVELS)\n")
    continue()
  endif()
  quoted_includes("${SOURCE_DIR}" "${f}" includes)
  foreach(include ${includes})
    string(REPLACE "|" ";" parts "${include}")
    list(GET parts 0 lineNo)
    list(GET parts 1 header)
    set(where "${f}:${lineNo}: ${header}")
    if(NOT EXISTS "${SOURCE_DIR}/src/${header}")
      string(APPEND problems "  ${where}: names no header under src/ (write its path from src/)\n")
      continue()
    endif()
    if(header MATCHES "^([^/]+)/")
      set(to "${CMAKE_MATCH_1}")
    else()
      set(to "src")
    endif()
    if(to STREQUAL from OR to STREQUAL "platform")
      continue()
    endif()
    list(APPEND pairs "${from}>${to}")
    if(NOT DEFINED PAIR_${from}_${to})
      set(PAIR_${from}_${to} 0)
    endif()
    math(EXPR PAIR_${from}_${to} "${PAIR_${from}_${to}} + 1")
    if(NOT DEFINED RANK_${to})
      string(APPEND problems "  ${where}: the folder ${to} has no place in the stacking (add it to LEVELS)\n")
    elseif(NOT RANK_${to} GREATER RANK_${from})
      list(FIND allowed "${f} -> ${header}" known)
      if(known EQUAL -1)
        if(RANK_${to} EQUAL RANK_${from})
          string(APPEND problems "  ${where}: ${from} and ${to} stand side by side: neither includes the other\n")
        else()
          string(APPEND problems "  ${where}: ${to} stands above ${from}\n")
        endif()
      else()
        list(APPEND used "${f} -> ${header}")
      endif()
    endif()
  endforeach()
endforeach()

foreach(site ${allowed})
  if(NOT site IN_LIST used)
    string(APPEND problems "  UPWARD lists \"${site}\", which no file includes any more: remove the entry\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The game folders' layers are crossed:\n${problems}")
endif()
list(REMOVE_DUPLICATES pairs)
list(SORT pairs)
set(counts "")
foreach(p ${pairs})
  string(REPLACE ">" "_" key "${p}")
  string(APPEND counts "\n  ${p} ${PAIR_${key}}")
endforeach()
list(LENGTH files count)
list(LENGTH allowed up)
message(STATUS "game layers hold (${count} files, ${up} includes listed against the stacking); includes between folders:${counts}")
