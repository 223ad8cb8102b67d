/*
 * Builds shader programs against the renderer's attribute tables on a real GL context, and checks
 * that a mismatch is refused with a reason and that driver errors reach a log. The fixture borrows
 * the one context the whole test program shares, so state changed here, such as pending GL errors
 * or the debug log, outlasts a test unless it is undone. Programs are local to each test and go
 * through the same build call, which reports through a bool and a reason string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "render/GlContext.h"
#include "render/ShaderProgram.h"
#include "render/Shaders.h"
#include "render/gl/SharedContext.h"

namespace yt::render {
namespace {

// The GLSL and the C++ agree on every shared number: the renderer's own
// programs link, and a program that reads an attribute somewhere else than
// the renderer feeds it, or one the renderer does not feed, does not.
class ShaderContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        context_ = test::sharedContext(why);
        ASSERT_TRUE(context_) << why;
    }
    // Borrowed: the shared context lives until the process ends, so no test may delete it.
    GlContext* context_ = nullptr;
};

// A world vertex shader of the test's own, the way the renderer's are written.
std::string worldVertex(const std::string& declarations, const std::string& colour) {
    // MAX_LIGHTS is not defined in this text, so it has to come from the build. The colour
    // expression must read the declared colour attribute, since a linker may drop an unused one
    // and leave nothing to check.
    return "#version 330 core\n" + declarations + R"(
uniform vec4 uLights[MAX_LIGHTS];
out vec4 vColor;
void main() {
    vColor = )" + colour + R"( + uLights[MAX_LIGHTS - 1];
    gl_Position = vec4(aPosition, 1.0);
}
)";
}
const char* const kFragment = "#version 330 core\nin vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n";

TEST_F(ShaderContractTest, TheRenderersProgramsLinkWithTheSharedNumbers) {
    using namespace shaders;
    const struct {
        const char *name, *vertex, *fragment;
        std::span<const Attribute> attributes;
    } programs[] = {
        {"sky", kSkyVertex, kSkyFragment, {}},
        {"world", kWorldVertex, kWorldFragment, kWorldAttributes},
        {"shadow", kWorldVertex, kShadowFragment, kWorldAttributes},
        {"glow", kWorldVertex, kGlowFragment, kWorldAttributes},
        {"particle", kWorldVertex, kParticleFragment, kWorldAttributes},
        {"overlay", kOverlayVertex, kOverlayFragment, kQuadAttributes},
        {"composite", kCompositeVertex, kCompositeFragment, kQuadAttributes},
        {"upscale", kCompositeVertex, kUpscaleFragment, kQuadAttributes},
    };
    for (const auto& p : programs) {
        ShaderProgram program;
        std::string why;
        EXPECT_TRUE(program.build(p.vertex, p.fragment, p.attributes, why)) << p.name << ": " << why;
    }
    // The light arrays are as long as the renderer fills them.
    ShaderProgram world;
    std::string why;
    ASSERT_TRUE(world.build(kWorldVertex, kWorldFragment, kWorldAttributes, why)) << why;
    // Index 15 found and 16 missing pin the array at exactly 16 lights.
    EXPECT_GE(world.uniform("uLights[15]"), 0);
    EXPECT_EQ(world.uniform("uLights[16]"), -1);
    EXPECT_EQ(world.uniform("uLights[16]"), -1) << "asked again, the same answer";
}

TEST_F(ShaderContractTest, AnAttributeMovedOnOneSideOnlyFailsTheLinkWithItsName) {
    const struct {
        const char* what;
        std::string declarations, colour;
        const char* expected;  // in the reason; empty: it links
    } cases[] = {
        {"as the renderer feeds them", "in vec3 aPosition;\nin vec4 aColor;\n", "aColor", ""},
        {"a location written into the shader", "layout(location = 5) in vec3 aPosition;\nin vec4 aColor;\n", "aColor",
         "attribute 'aPosition' is at location 5 in the shader and at 0 in the renderer"},
        {"a name the renderer does not know", "in vec3 aPosition;\nin vec4 aColour;\n", "aColour",
         "attribute 'aColour', which the renderer does not feed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string vertex = worldVertex(c.declarations, c.colour);
        std::string why;
        ShaderProgram program;
        const bool linked = program.build(vertex.c_str(), kFragment, shaders::kWorldAttributes, why);
        // The empty case needs its own branch: find("") matches in any string, so the check below
        // would pass whatever the reason said.
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(linked) << why;
        } else {
            EXPECT_FALSE(linked);
            EXPECT_NE(why.find(c.expected), std::string::npos) << why;
        }
    }
}

TEST_F(ShaderContractTest, TheDriversDebugMessagesGoIntoTheLogWhenDebuggingIsWanted) {
    setenv("YULETIDE_GL_DEBUG", "1", 1);
    ASSERT_TRUE(GlContext::debugWanted());
    Log log;
    LogCapture capture(log);
    context_->forwardDebugMessages(&log);
    // A core profile accepts only buffer names that came from glGenBuffers, so this bind raises an
    // error and changes no binding.
    glBindBuffer(GL_ARRAY_BUFFER, 987654);  // no such buffer: an error
    // Detached before the local log is destroyed, because the context lives on and would keep a
    // dangling pointer.
    context_->forwardDebugMessages(nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 987654);  // no longer logged
    // Errors stay pending in the shared context until read, so they are drained here rather than
    // left for a later test.
    while (glGetError() != GL_NO_ERROR) {
    }
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("OpenGL error: "), std::string::npos) << capture.errors()[0];
}

}  // namespace
}  // namespace yt::render
