/*
 * Draws off screen through a framebuffer with a colour texture and a depth renderbuffer, both
 * sized once by the constructor. The caller checks complete(), binds, draws, then either samples
 * the texture or copies the picture out with read(). The OpenGL context must be current
 * throughout, the destructor included.
 */
#include "render/RenderTarget.h"

#include <cstring>
#include <vector>

namespace yt::render {

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and the default minifying filter would need them for the texture to be
    // usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps linear filtering at a border from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The status asked for is that of the bound framebuffer, so this comes before the unbinding.
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// The pitch must be a multiple of 4 and at least four times the width. The framebuffer stays bound
// afterwards.
void RenderTarget::read(std::uint8_t* out, int pitch) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Straight into the caller's rows, then turned upright in place (OpenGL's
    // rows run from the bottom): no picture-sized buffer of its own each frame.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Counted in pixels, not bytes: a pitch of 2560 gives 640.
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out);
    // Packing state belongs to the context and would skew later reads elsewhere.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    // With a height of 5, rows 0 and 4 and rows 1 and 3 change places, and the middle one stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        std::uint8_t* b = out + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(pitch);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace yt::render
