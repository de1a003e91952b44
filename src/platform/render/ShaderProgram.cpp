/*
 * Turns a pair of shader bodies into a linked GL program. BuildProgram sends the vertex body, then
 * the fragment body, through CompileShader, which puts the version line in front, and links the
 * results. Zero means failure at each stage, and objects made up to then are deleted first, so a
 * failed build leaves the caller nothing to free.
 */
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>

namespace bm {
namespace {

// The shaders (shaders/) are written for both desktop GL 3.3 and GLES 3.0; the version line is
// put in front of them here.
std::string ShaderHeader() {
    // GLES fragment shaders have no default float precision, so it is declared here.
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

GLuint CompileShader(GLenum type, const char* body, std::string* error) {
    std::string src = ShaderHeader() + body;
    const char* p = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned BuildProgram(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace bm
