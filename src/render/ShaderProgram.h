// ShaderProgram: a vertex and a fragment shader linked into a program; its
// uniforms are looked up once, by name, when it is made.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace yt::render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's words in `why`.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& why);
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void use() const { glUseProgram(program_); }

private:
    GLuint program_ = 0;
};

}  // namespace yt::render
