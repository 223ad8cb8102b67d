// RenderTarget: a framebuffer of its own (colour and depth) to draw a frame
// into without a window, and to read the picture back from. Its colour is a
// texture, so a picture drawn into it can be drawn again, scaled, elsewhere.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace yt::render {

class RenderTarget {
public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool complete() const { return complete_; }
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // The colour, filtered linearly when drawn at another size.
    GLuint colorTexture() const { return color_; }
    // The picture as RGBA8, rows from the top, `pitch` bytes apart.
    void read(std::uint8_t* out, int pitch) const;

private:
    int width_, height_;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    bool complete_ = false;
};

}  // namespace yt::render
