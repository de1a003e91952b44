# quoted_includes(<repository root> <file> <out>): the quoted includes of one file, in order, as a
# list of "LINE|HEADER" entries (LINE counts from 1), for the include checks of the engine and the
# game folders.
function(quoted_includes root file out)
  set(found "")
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  file(READ "${root}/${file}" text)
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    # The line number, for the message: newlines before the include's first occurrence.
    string(FIND "${text}" "${line}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines lineNo)
    math(EXPR lineNo "${lineNo} + 1")
    list(APPEND found "${lineNo}|${header}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
