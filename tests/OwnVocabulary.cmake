# Keeps the engine's vocabulary our own: fails when any file of the repository uses, as a whole word,
# one of the names below that another engine's scripting interface made familiar. Our names for
# the same things: active, activeInTree, fill, clickable, kinematic, gravity, drawOrder, localEuler,
# euler, frameTime, unscaledFrameTime, AxisLocks (PositionX ... RotationZ), body, SuspensionWheel,
# HeightFieldCollider, ScrollView, ClipRect, Atmosphere, Find, FindInTree, FindAllInTree, Add,
# World::Clone, FindInScenes, FindAllInScenes, CallLater, CancelCalls, IsRunning, HasTag.
# The names are written here in pieces ("a+b") so that this file passes its own check.
# Run: cmake -DSOURCE_DIR=<repository root> -P tests/OwnVocabulary.cmake
# Exits with an error listing every use (the file and the name).

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "OwnVocabulary.cmake: pass -DSOURCE_DIR=<repository root>")
endif()

set(pieces
  active+Self active+In+Hierarchy fill+Amount inter+actable is+Kinematic use+Gravity sorting+Order
  local+Euler+Angles euler+Angles delta+Time unscaled+Delta+Time Rigidbody+Constraints
  Freeze+PositionX Freeze+PositionY Freeze+PositionZ Freeze+RotationX Freeze+RotationY Freeze+RotationZ
  attached+Rigidbody Wheel+Collider Terrain+Collider Scroll+Rect Rect+Mask Render+Settings
  Get+Component Get+Component+In+Children Get+Components+In+Children Add+Component Instan+tiate
  Find+Object+Of+Type Find+Objects+Of+Type In+voke Cancel+In+voke Is+Active+And+Enabled Compare+Tag)
set(words "")
foreach(p ${pieces})
  string(REPLACE "+" "" w "${p}")
  list(APPEND words "${w}")
endforeach()
list(JOIN words "|" alternatives)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
list(FILTER files EXCLUDE REGEX "^(\\.git|build|build-[^/]*)/")
list(SORT files)

set(problems "")
foreach(f ${files})
  file(STRINGS "${SOURCE_DIR}/${f}" lines REGEX "${alternatives}")
  set(n 0)
  foreach(line ${lines})
    string(REGEX MATCHALL "[A-Za-z0-9_]+" tokens "${line}")
    foreach(t ${tokens})
      if(t IN_LIST words)
        list(APPEND problems "${f}: ${t}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Names borrowed from another engine's interface (use our own words):\n  ${text}")
endif()
message(STATUS "OwnVocabulary: no borrowed names")
