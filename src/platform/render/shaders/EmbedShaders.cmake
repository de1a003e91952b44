# Turns every shader of this folder into a string constant of one C++ header, so the game carries
# its shaders inside the binary and reads no shader file at run time. `Lit.vert` becomes
# `bm::shaders::kLitVertex`, `UiShape.frag` `bm::shaders::kUiShapeFragment`. Each constant is the
# file's text byte for byte (the version line and the variant's defines are put in front of it
# when the program is built: see BuildProgram).
# Run (the build does it whenever a shader changes):
#   cmake -DSHADER_DIR=<this folder> -DOUTPUT=<header> -P EmbedShaders.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT SHADER_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedShaders.cmake: pass -DSHADER_DIR=<folder> and -DOUTPUT=<header>")
endif()

file(GLOB shaders RELATIVE "${SHADER_DIR}" "${SHADER_DIR}/*.vert" "${SHADER_DIR}/*.frag")
list(SORT shaders)

set(text "// Made by src/platform/render/shaders/EmbedShaders.cmake from the shaders beside it; edit those.\n")
string(APPEND text "#pragma once\n\nnamespace bm::shaders {\n")
foreach(name ${shaders})
  if(NOT name MATCHES "^([A-Za-z0-9]+)\\.(vert|frag)$")
    message(FATAL_ERROR "EmbedShaders.cmake: ${name}: a shader's name is letters and digits, then .vert or .frag")
  endif()
  set(stem "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_2 STREQUAL "vert")
    set(kind "Vertex")
  else()
    set(kind "Fragment")
  endif()
  file(READ "${SHADER_DIR}/${name}" body)
  # The raw string's closing mark must not occur inside it.
  string(FIND "${body}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "EmbedShaders.cmake: ${name} holds the text )glsl\" that would end its string")
  endif()
  string(APPEND text "\n/// ${name}\ninline constexpr char k${stem}${kind}[] = R\"glsl(${body})glsl\";\n")
endforeach()
string(APPEND text "\n}  // namespace bm::shaders\n")
file(WRITE "${OUTPUT}" "${text}")
