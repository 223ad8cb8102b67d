// ShaderProgram: a vertex and a fragment shader linked into a program, with
// the numbers it shares with the C++ (Shaders.h) put into its sources and its
// attributes bound by name; linking fails, with the reason, when the program
// reads an attribute the renderer does not feed where it feeds it. Each
// uniform is looked up by name once, the first time it is asked for.
#pragma once

#include <epoxy/gl.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "render/Shaders.h"

namespace yt::render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's words, or the attribute that
    // breaks the contract, in `why`.
    bool build(const char* vertexSource, const char* fragmentSource, std::span<const shaders::Attribute> attributes,
               std::string& why);
    // -1 for a uniform the program does not have (or has optimised away).
    GLint uniform(const char* name) const;
    void use() const { glUseProgram(program_); }

private:
    bool checkAttributes(std::span<const shaders::Attribute> attributes, std::string& why) const;

    GLuint program_ = 0;
    mutable std::vector<std::pair<std::string, GLint>> uniforms_;  // looked up so far
};

}  // namespace yt::render
