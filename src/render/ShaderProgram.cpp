/*
 * Turns a pair of GLSL sources into a linked GL program and hands out its uniform locations.
 * `build` compiles each stage, fixes the attribute locations, links, and then has
 * `checkAttributes` compare what the linker kept with the caller's table. A failure at any step
 * ends the build with false and its reason in `why`. `uniform` needs a successful `build` first,
 * since locations exist only after linking.
 */
#include "render/ShaderProgram.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace yt::render {

namespace {
GLuint compile(GLenum kind, const char* source, std::string& why) {
    const GLuint s = glCreateShader(kind);
    // The shared numbers go after the #version line, which must come first.
    const std::string_view text = source;
    // For a source opening with "#version 330 core\n" this is 18, the offset just past the
    // newline; without a #version line it is 0 and the prelude comes first.
    const std::size_t firstLine = text.starts_with("#version") ? text.find('\n') + 1 : 0;
    const std::string head(text.substr(0, firstLine));
    const char* parts[] = {head.c_str(), shaders::prelude(), source + firstLine};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetShaderInfoLog(s, length, nullptr, log.data());
        why = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource,
                          std::span<const shaders::Attribute> attributes, std::string& why) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // A binding takes effect only at the next link, so this has to come before glLinkProgram.
    for (const shaders::Attribute& a : attributes) glBindAttribLocation(program_, a.location, a.name);
    glLinkProgram(program_);
    // Still attached, the shaders are only marked here; GL frees them when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length) + 1);
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        why = std::string("shader program: ") + log.data();
        // `program_` keeps the unlinked program, and the destructor deletes it.
        return false;
    }
    return checkAttributes(attributes, why);
}

bool ShaderProgram::checkAttributes(std::span<const shaders::Attribute> attributes, std::string& why) const {
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[64] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program_, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        const std::string_view read(name, static_cast<std::size_t>(length));
        // Built-ins such as the sky's gl_VertexID may be listed as active, yet they have no buffer
        // behind them and no location to compare.
        if (read.starts_with("gl_")) continue;
        const auto fed = std::find_if(attributes.begin(), attributes.end(), [&](const shaders::Attribute& a) { return read == a.name; });
        if (fed == attributes.end()) {
            why = "shader program: it reads attribute '" + std::string(read) + "', which the renderer does not feed";
            return false;
        }
        if (const GLint at = glGetAttribLocation(program_, name); at != static_cast<GLint>(fed->location)) {
            why = "shader program: attribute '" + std::string(read) + "' is at location " + std::to_string(at) +
                  " in the shader and at " + std::to_string(fed->location) + " in the renderer";
            return false;
        }
    }
    return true;
}

// A result of -1 is remembered too, so an absent uniform is also asked of GL only once.
GLint ShaderProgram::uniform(const char* name) const {
    for (const auto& [known, at] : uniforms_)
        if (known == name) return at;
    const GLint at = glGetUniformLocation(program_, name);
    uniforms_.emplace_back(name, at);
    return at;
}

}  // namespace yt::render
