#pragma once
#include <string>

namespace bm {

/// Compiles and links a GL program from vertex and fragment shader bodies written for both desktop
/// GL 3.3 and GLES 3.0 (the version line is added to suit the context). Returns the program id,
/// or 0 with `error` set. Needs a current GL context.
unsigned BuildProgram(const char* vertexBody, const char* fragmentBody, std::string* error);

}  // namespace bm
