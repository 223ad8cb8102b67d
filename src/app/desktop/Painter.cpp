/*
 * Draws flat shapes, text and pictures through an SDL renderer that it borrows. Curved shapes
 * become point lists, which fillPolygon() and ring() cut into triangles. Text passes from fit(),
 * which picks a size and breaks the lines with wrap(), to textTexture(), which renders them once
 * per look, and text() then places the result and notes it in texts_. Fits, fonts and textures
 * stay cached across frames, while clear() starts a frame and empties only the notes. The renderer
 * must outlive the painter, whose destructor frees textures made on it.
 */
#include "app/desktop/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Picture.h"

namespace yt {

namespace {
SDL_Color sdl(Color c) {
    const auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
// One number holds the whole colour so it can be part of a TextKey; red is in the top byte, and
// textTexture() takes it apart in the same order. Opaque red is 0xFF0000FF.
std::uint32_t packed(Color c) {
    const SDL_Color s = sdl(c);
    return (std::uint32_t{s.r} << 24) | (std::uint32_t{s.g} << 16) | (std::uint32_t{s.b} << 8) | s.a;
}
// Applied to fits_ and to textures_ separately. The test comes before an insert and is for more
// than 600, so either map can reach 601 entries before it is emptied whole.
constexpr std::size_t kMaxCachedTexts = 600;
}  // namespace

Painter::Painter(SDL_Renderer* renderer, const std::filesystem::path& fontFile) : renderer_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!fontFile.empty() && std::filesystem::exists(fontFile) && (TTF_WasInit() || TTF_Init() == 0))
        fontFile_ = fontFile.string();
}

Painter::~Painter() {
    for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
    for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.second);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (measuring_) TTF_CloseFont(measuring_);
}

Vector2 Painter::size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Painter::clear(Color c) {
    texts_.clear();
    const SDL_Color s = sdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
}

void Painter::fillRect(const RectF& r, Color c) {
    const SDL_Color s = sdl(c);
    if (s.a == 0) return;
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    const SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &f);
}

void Painter::outline(const RectF& r, Color c, float t) {
    // The sides run only between the top and bottom strips, so no corner is blended twice when the
    // colour is translucent.
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

std::vector<Vector2> Painter::roundedContour(const RectF& r, float radius, int steps) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    // Enough points a corner that a large radius stays round, few for a small one.
    if (steps <= 0) steps = std::clamp(static_cast<int>(radius / 2), 2, 12);
    const float pi = std::numbers::pi_v<float>;
    const Vector2 centres[4] = {{r.x + radius, r.y + radius},
                                {r.x + r.w - radius, r.y + radius},
                                {r.x + r.w - radius, r.y + r.h - radius},
                                {r.x + radius, r.y + r.h - radius}};
    std::vector<Vector2> points;
    // Each corner gives steps + 1 points, both ends of its arc included, even at radius 0, where
    // they coincide. ring() relies on this count to pair two contours. A radius of 10 gives 5
    // steps and so 24 points.
    points.reserve(4 * static_cast<std::size_t>(steps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        // With y pointing down, a growing angle turns clockwise on screen: pi points left and 1.5
        // pi points up, which spans the top left arc. The order of `centres` has to match.
        const float from = pi + static_cast<float>(corner) * pi / 2;  // the top left's arc starts pointing left
        for (int i = 0; i <= steps; ++i) {
            const float a = from + pi / 2 * static_cast<float>(i) / static_cast<float>(steps);
            points.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
    return points;
}

void Painter::fillRoundedRect(const RectF& r, float radius, Color c) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    if (radius < 1) return fillRect(r, c);
    fillPolygon(roundedContour(r, radius), c);
}

void Painter::outlineRounded(const RectF& r, float radius, Color c, float t) {
    // When the two edges would meet there is no inside left, so the shape is filled: at t = 2 that
    // holds for a side of 4 pixels or less.
    if (!(r.w > 2 * t) || !(r.h > 2 * t)) return fillRoundedRect(r, radius, c);
    if (radius < 1) return outline(r, c, t);
    radius = std::min(radius, std::min(r.w, r.h) / 2);
    // The inner edge at as many points as the outer, so the band between them is even all round.
    const std::vector<Vector2> out = roundedContour(r, radius);
    // Undoes the count of roundedContour(): 24 points are 4 corners of 6, thus 5 steps.
    const int steps = static_cast<int>(out.size() / 4) - 1;
    // Inset and radius change by the same t, so inner and outer arcs share their centres: radius
    // 20 with t = 2 leaves 18. A radius of t or less gives square inner corners.
    ring(out, roundedContour({r.x + t, r.y + t, r.w - 2 * t, r.h - 2 * t}, std::max(radius - t, 0.0f), steps), c);
}

void Painter::shadow(const RectF& r, float radius, float soft, float drop, float opacity) {
    // Layers growing outwards, each faint: next to the shape it is darkest,
    // and it fades over `soft` pixels beyond the edge. Each layer is a band
    // round the shape, not a fill under it: the shape covers that part, and
    // blending whole panels five times over cost a software frame more than
    // the rest of the interface.
    constexpr int kLayers = 5;
    // Five layers over one another have to add up to `opacity`, and blending multiplies what shows
    // through. For 0.5 each layer gets about 0.13, since 0.87 to the fifth power is about 0.5.
    const float each = 1 - std::pow(1 - std::clamp(opacity, 0.0f, 1.0f), 1.0f / kLayers);
    if (!(r.w > 0) || !(r.h > 0)) return;
    for (int i = kLayers; i >= 1; --i) {
        const float grow = soft * static_cast<float>(i) / kLayers;
        const RectF outer{r.x - grow, r.y - grow + drop, r.w + 2 * grow, r.h + 2 * grow};
        // The hole: the part of the shape that this layer lies all round.
        const float top = std::max(0.0f, drop - grow);
        // With soft = 10 and drop = 6 the innermost layer has grow = 2, so its upper edge lies 4
        // pixels below the shape's; the hole starts there too, or it would stick out of the layer.
        // From grow = 6 on the hole is the whole shape.
        const RectF hole{r.x, r.y + top, r.w, r.h - top};
        const std::vector<Vector2> out = roundedContour(outer, radius + grow);
        const Color c{0.01f, 0.02f, 0.06f, each};
        if (!(hole.h > 0)) {
            fillPolygon(out, c);
            continue;
        }
        // The hole's corners are smaller and could pick fewer steps by themselves; the outer count
        // is passed on because ring() draws nothing when the counts differ.
        ring(out, roundedContour(hole, radius, static_cast<int>(out.size() / 4) - 1), c);
    }
}

// Point i of one contour faces point i of the other; each pair and the next bound a quad of two
// triangles, and the modulo closes the band at the end. 24 points a contour make 48 triangles, 144
// vertices.
void Painter::ring(const std::vector<Vector2>& outer, const std::vector<Vector2>& inner, Color c) {
    if (outer.size() != inner.size() || outer.size() < 3) return;
    const SDL_Color s = sdl(c);
    if (s.a == 0) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(outer.size() * 6);
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const std::size_t j = (i + 1) % outer.size();
        for (const Vector2& p : {outer[i], outer[j], inner[j], outer[i], inner[j], inner[i]})
            vertices.push_back({{p.x, p.y}, s, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

void Painter::icon(IconShape which, const RectF& r) {
    const float radius = std::min(r.w, r.h) / 2;
    if (!(radius > 1)) return;
    const Vector2 c = r.center();
    const auto hex = [](std::uint32_t rgb, float a = 1) {
        return Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(rgb & 0xFF) / 255.0f, a};
    };
    switch (which) {
    case IconShape::Coin:
        // A gold disc with its bright rim, a stamped ring and a glint, on a
        // dark edge so it reads on snow and on gold text alike.
        fillCircle(c, radius, hex(0x5A3A00, 0.85f));
        // Each smaller disc covers the middle of the one before and leaves a ring of it: at radius
        // 20 the bright rim shows from 15.2 to 18 pixels.
        fillCircle(c, radius * 0.9f, hex(0xFFE89A));
        fillCircle(c, radius * 0.76f, hex(0xF5C542));
        fillCircle(c, radius * 0.58f, hex(0xD9A22E));
        fillCircle(c, radius * 0.48f, hex(0xF5C542));
        fillCircle({c.x - radius * 0.3f, c.y - radius * 0.32f}, radius * 0.13f, hex(0xFFF6D8));
        return;
    case IconShape::Clock: {
        // A white face in a gold case, four ticks and two hands.
        const Color ink = hex(0x0B1A3A);
        fillCircle(c, radius, hex(0x0B1A3A, 0.85f));
        fillCircle(c, radius * 0.9f, hex(0xE8B23A));
        fillCircle(c, radius * 0.74f, hex(0xF4F4F4));
        const float pi = std::numbers::pi_v<float>;
        for (int i = 0; i < 4; ++i) {
            const float a = static_cast<float>(i) * pi / 2;
            const Vector2 d{std::cos(a), std::sin(a)};
            line(c + d * (radius * 0.52f), c + d * (radius * 0.68f), radius * 0.1f, ink);
        }
        line(c, {c.x, c.y - radius * 0.5f}, radius * 0.13f, ink);                              // at twelve
        line(c, {c.x + radius * 0.34f, c.y - radius * 0.18f}, radius * 0.13f, ink);           // towards two
        fillCircle(c, radius * 0.11f, hex(0xC8252C));
        return;
    }
    }
}

// A fan from the first point, so n points make n - 2 triangles: a contour of 24 gives 22. In a
// concave outline the fan could cover area outside it, hence the need for convex points.
void Painter::fillPolygon(const std::vector<Vector2>& points, Color c) {
    if (points.size() < 3) return;
    const SDL_Color s = sdl(c);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve((points.size() - 2) * 3);
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        for (const Vector2& p : {points[0], points[i], points[i + 1]})
            vertices.push_back({{p.x, p.y}, s, {0, 0}});
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

void Painter::fillCircle(Vector2 center, float radius, Color c) {
    const int segments = std::clamp(static_cast<int>(radius), 12, 48);
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    fillPolygon(points, c);
}

void Painter::line(Vector2 a, Vector2 b, float width, Color c) {
    const Vector2 d = b - a;
    const float length = d.length();
    if (length < 1e-3f) return;
    // The unit direction turned a quarter, half the width long: from (0, 0) to (10, 0) at width 4
    // it is (0, 2). The ends are cut square at a and b.
    const Vector2 n{-d.y / length * width / 2, d.x / length * width / 2};
    fillPolygon({a + n, b + n, b - n, a - n}, c);
}

TTF_Font* Painter::font(int pixelSize) {
    if (fontFile_.empty()) return nullptr;
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    // A failed open is stored as null as well, so the file is not tried again for that size.
    fonts_[pixelSize] = f;
    return f;
}

std::string Painter::wrap(TTF_Font* f, const std::string& text, float width, int& w, int& h) {
    const auto measure = [&](const std::string& s) {
        int sw = 0, sh = 0;
        TTF_SizeUTF8(f, s.c_str(), &sw, &sh);
        return sw;
    };
    std::string out;
    int lines = 0;
    w = 0;
    const auto endLine = [&](const std::string& line) {
        if (lines++ > 0) out += '\n';
        out += line;
        w = std::max(w, measure(line));
    };
    // Each paragraph is filled word by word; a word wider than the box takes
    // a line of its own (and the fitting then shrinks the text).
    std::size_t start = 0;
    // The test is <= so that an empty text still gives one line, and a text ending in a line break
    // gives an empty last line.
    while (start <= text.size()) {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, stop - start);
        std::string line;
        // A flag and not line.empty(), because the first word is itself empty when the paragraph
        // starts with a space, and that space is to be kept.
        bool empty = true;
        std::size_t from = 0;
        while (from <= paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', from), paragraph.size());
            const std::string word = paragraph.substr(from, space - from);
            if (empty) {
                line = word;
                empty = false;
            } else if (const std::string longer = line + ' ' + word; word.empty() || measure(longer) <= width) {
                line = longer;  // runs of spaces are kept as written
            } else {
                // The space at the break is dropped. In a box with room for five letters of equal
                // width, "aa bb cc" becomes "aa bb" and "cc".
                endLine(line);
                line = word;
            }
            from = space + 1;
        }
        endLine(line);
        start = stop + 1;
    }
    h = lines * TTF_FontLineSkip(f);
    return out;
}

const Painter::Fitted& Painter::fit(const std::string& text, const RectF& box, int size) {
    // The box's position is left out, so a text that moves keeps its fit; a box of another size
    // gets a new one.
    const FitKey key{text, size, box.w, box.h};
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    if (fits_.size() > kMaxCachedTexts) fits_.clear();
    Fitted best;
    // Sizes are tried on one font of its own, so trying opens no font per size.
    if (!measuring_) measuring_ = TTF_OpenFont(fontFile_.c_str(), size);
    // fonts_ could not serve here: its fonts are filed by size, and tryAt() changes the size of
    // the font it uses.
    TTF_Font* f = measuring_;
    const auto tryAt = [&](int s) {
        if (!f || TTF_SetFontSize(f, s) != 0) return false;
        int w = 0, h = 0;
        std::string lines = wrap(f, text, box.w, w, h);
        if (static_cast<float>(w) > box.w || static_cast<float>(h) > box.h) return false;
        best = {std::move(lines), s};
        return true;
    };
    // The size asked for when it fits, else the largest that does (found by
    // halving: a smaller size never needs more room).
    if (!tryAt(size)) {
        // A size asked for below kSmallestFit becomes the lower bound itself, so fitting never
        // enlarges a text.
        int lo = std::min(kSmallestFit, size), hi = size - 1;
        if (tryAt(lo)) {
            while (lo < hi) {
                // Rounded up, or lo = 13 and hi = 14 would try 13 for ever. When 20 is asked for
                // and 13 is the largest that fits, the tries here are 13, 16 and 14.
                const int mid = (lo + hi + 1) / 2;
                if (tryAt(mid)) lo = mid;
                else hi = mid - 1;
            }  // `best` holds the last size that fitted: `lo`
        } else {
            // Too big even at the smallest size: drawn so, and seen in the placements.
            int w = 0, h = 0;
            best = {f && TTF_SetFontSize(f, lo) == 0 ? wrap(f, text, box.w, w, h) : text, lo};
        }
    }
    return fits_[key] = std::move(best);
}

const Painter::TextTexture* Painter::textTexture(const TextKey& key) {
    if (auto it = textures_.find(key); it != textures_.end()) return &it->second;
    TTF_Font* f = font(key.size);
    if (!f) return nullptr;
    if (textures_.size() > kMaxCachedTexts) {
        for (auto& [k, t] : textures_) SDL_DestroyTexture(t.texture);
        textures_.clear();
    }
    const SDL_Color colour{static_cast<Uint8>(key.rgba >> 24), static_cast<Uint8>(key.rgba >> 16),
                           static_cast<Uint8>(key.rgba >> 8), static_cast<Uint8>(key.rgba)};
    // Alignment is a setting of the font, and one font serves all texts of its size, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(f, key.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
    // The lines are broken already: the renderer breaks only at line breaks.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), colour, 0);
    if (!surface) return nullptr;
    TextTexture t{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    return &(textures_[key] = t);
}

RectF Painter::text(const std::string& text, const RectF& box, float pixelSize, Color c, TextAlign align,
                     bool shadowed) {
    if (text.empty() || !(pixelSize >= 4) || !(box.w > 0) || !(box.h > 0) || fontFile_.empty()) return {};
    const Fitted& fitted = fit(text, box, static_cast<int>(std::lround(pixelSize)));
    const TextTexture* t = textTexture({fitted.lines, fitted.size, packed(c), align});
    if (!t || !t->texture) return {};
    const float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
    float x = box.x;
    if (align == TextAlign::Center) x = box.x + (box.w - w) / 2;
    if (align == TextAlign::Right) x = box.x + box.w - w;
    // Lines too tall even at the smallest size give a negative offset and stick out equally above
    // and below.
    const RectF drawn{x, box.y + (box.h - h) / 2, w, h};
    if (shadowed) {
        // Dark and a little soft: the same lines twice, one and two steps down and right.
        const float step = std::max(1.0f, static_cast<float>(fitted.size) / 24);
        if (const TextTexture* s = textTexture({fitted.lines, fitted.size, packed(Color{0.01f, 0.03f, 0.1f, 0.55f}), align});
            s && s->texture)
            for (const float by : {step, 2 * step}) {
                // The step is a 24th of the size but at least a pixel: size 48 puts the copies 2
                // and 4 pixels off, size 12 puts them 1 and 2.
                const SDL_FRect under{drawn.x + by, drawn.y + by, drawn.w, drawn.h};
                SDL_RenderCopyF(renderer_, s->texture, nullptr, &under);
            }
    }
    const SDL_FRect to{drawn.x, drawn.y, drawn.w, drawn.h};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &to);
    texts_.push_back({text, box, drawn, static_cast<float>(fitted.size)});
    return drawn;
}

void Painter::picture(const std::shared_ptr<const Picture>& picture, const RectF& r, Color tint) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    auto it = pictures_.find(picture.get());
    // Textures are filed by the picture's address, which a new picture can get once the old one is
    // freed. The weak pointer tells the two apart: expired, the entry belongs to the old one and
    // is replaced.
    if (it != pictures_.end() && it->second.first.expired()) {
        SDL_DestroyTexture(it->second.second);
        pictures_.erase(it);
        it = pictures_.end();
    }
    if (it == pictures_.end()) {
        // The surface borrows the pixels, so freeing it leaves the picture intact; `rgba` must
        // hold width * 4 bytes a row without padding. The texture is a copy, and later changes to
        // the pixels do not reach it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->rgba.data()),
                                                            picture->width, picture->height, 32, picture->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* texture = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
        if (s) SDL_FreeSurface(s);
        // A null texture is stored too, so a picture that failed is not converted again at every
        // draw.
        it = pictures_.emplace(picture.get(), std::make_pair(std::weak_ptr<const Picture>(picture), texture)).first;
    }
    SDL_Texture* texture = it->second.second;
    if (!texture) return;
    const SDL_Color s = sdl(tint);
    // The tint stays on the cached texture, so it is set anew for each draw.
    SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(texture, s.a);
    const SDL_FRect to{r.x, r.y, r.w, r.h};
    SDL_RenderCopyF(renderer_, texture, nullptr, &to);
}

}  // namespace yt
