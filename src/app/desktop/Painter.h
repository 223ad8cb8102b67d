// Painter: drawing on an SDL renderer in the shapes the views need: filled
// and outlined rectangles, convex polygons, circles, thick lines, text (cached
// as textures) and pictures. One per renderer; everything in pixels.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/ui/Color.h"

namespace yt {

struct Picture;

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;  // top left, size
    bool contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vector2 center() const { return {x + w / 2, y + h / 2}; }
};

enum class TextAlign { Left, Center, Right };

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
    void fillPolygon(const std::vector<Vector2>& points, Color c);  // convex, in order
    void fillCircle(Vector2 center, float radius, Color c);
    void line(Vector2 a, Vector2 b, float width, Color c);
    // Text in `box`: wrapped to its width, aligned, centred vertically.
    void text(const std::string& text, const RectF& box, float pixelSize, Color c, TextAlign align = TextAlign::Center);
    void picture(const std::shared_ptr<const Picture>& picture, const RectF& r, Color tint);
    bool hasFont() const { return !fontFile_.empty(); }

private:
    TTF_Font* font(int pixelSize);
    struct TextKey {
        std::string text;
        int size;
        std::uint32_t rgba;
        int wrap;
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
    std::map<TextKey, TextTexture> texts_;
    std::map<const Picture*, std::pair<std::weak_ptr<const Picture>, SDL_Texture*>> pictures_;
};

}  // namespace yt
