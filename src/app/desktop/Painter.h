// Painter: drawing on an SDL renderer in the shapes the views need: filled
// and outlined rectangles (square or with rounded corners, with a soft
// shadow), convex polygons, circles, thick lines, the interface's icons (a
// coin, a clock), text (cached as textures, with a drop shadow where asked)
// and pictures. One per renderer; everything in pixels.
//
// Text is fitted to its box: wrapped at spaces to the box's width and, when
// it is still too wide or too tall at the size asked for, drawn at the largest
// size that fits, never clipped. The painter keeps where each text of the
// frame went (since the last clear), so the layout can be checked.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/Color.h"

namespace yt {

struct Picture;

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;  // top left, size
    bool contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vector2 center() const { return {x + w / 2, y + h / 2}; }
};

enum class TextAlign { Left, Center, Right };

// The icons the painter draws from shapes (a scene names them with an Icon).
enum class IconShape { Coin, Clock };

// One text of a frame: the box it was given and where it was drawn.
struct TextPlacement {
    std::string text;
    RectF box;
    RectF bounds;
    float pixelSize = 0;  // the size drawn, after fitting
};

class Painter {
public:
    // `fontFile`: a TrueType font; without one, text is not drawn.
    Painter(SDL_Renderer* renderer, const std::filesystem::path& fontFile);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    Vector2 size() const;

    void clear(Color c);
    void fillRect(const RectF& r, Color c);
    void outline(const RectF& r, Color c, float thickness = 2);
    // Corners of `radius` (at most half the shorter side); the shadow is
    // `soft` pixels wide, dropped by `drop`, darkest under the shape.
    void fillRoundedRect(const RectF& r, float radius, Color c);
    void outlineRounded(const RectF& r, float radius, Color c, float thickness = 2);
    void shadow(const RectF& r, float radius, float soft, float drop, float opacity);
    void fillPolygon(const std::vector<Vector2>& points, Color c);  // convex, in order
    void ring(const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, Color c);  // as many points each
    void fillCircle(Vector2 center, float radius, Color c);
    void line(Vector2 a, Vector2 b, float width, Color c);
    // Text in `box`: wrapped to its width, aligned, centred vertically, at
    // `pixelSize` or smaller to fit. Gives where it was drawn (empty when not).
    // With `shadowed`, a dark copy a little below and right of it first, so
    // it reads over any picture.
    RectF text(const std::string& text, const RectF& box, float pixelSize, Color c, TextAlign align = TextAlign::Center,
               bool shadowed = false);
    // An icon of the interface centred in `r`, as large as its shorter side.
    void icon(IconShape which, const RectF& r);
    void picture(const std::shared_ptr<const Picture>& picture, const RectF& r, Color tint);
    bool hasFont() const { return !fontFile_.empty(); }
    // The texts drawn since the last clear(), in drawing order.
    const std::vector<TextPlacement>& texts() const { return texts_; }

    static constexpr int kSmallestFit = 6;  // a text is not shrunk below this to fit its box

    // The outline of `r` with rounded corners, clockwise from the top left;
    // `steps` a corner, or as many as its radius needs.
    static std::vector<Vector2> roundedContour(const RectF& r, float radius, int steps = 0);

private:
    TTF_Font* font(int pixelSize);
    struct Fitted {  // a text broken into lines at the size that fits
        std::string lines;  // joined by line breaks
        int size = 0;
    };
    // Breaks `text` into lines no wider than `width` where it can, in font
    // `f`; gives the lines' extent in `w` and `h`.
    static std::string wrap(TTF_Font* f, const std::string& text, float width, int& w, int& h);
    const Fitted& fit(const std::string& text, const RectF& box, int size);
    struct FitKey {
        std::string text;
        int size;
        float w, h;  // the box
        auto operator<=>(const FitKey&) const = default;
    };
    struct TextKey {
        std::string text;  // its lines
        int size;
        std::uint32_t rgba;
        TextAlign align;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    const TextTexture* textTexture(const TextKey& key);

    SDL_Renderer* renderer_;
    std::string fontFile_;
    std::map<int, TTF_Font*> fonts_;
    TTF_Font* measuring_ = nullptr;
    std::map<FitKey, Fitted> fits_;
    std::map<TextKey, TextTexture> textures_;
    std::vector<TextPlacement> texts_;
    std::map<const Picture*, std::pair<std::weak_ptr<const Picture>, SDL_Texture*>> pictures_;
};

}  // namespace yt
