/*
 * Draws a vertical height gauge near the right edge for each altimeter that is active and enabled,
 * with a heading above it and the reading below. Both the needle and the coin turn a share of the
 * scale into a position measured up from the bottom. Sizes follow the device scale, with minimums
 * in pixels so that thin parts and text survive on small screens.
 */
#include "app/desktop/AltimeterGauge.h"

#include <algorithm>

#include "app/desktop/InterfaceView.h"
#include "platform/core/Engine.h"
#include "platform/kits/Altimeter.h"

namespace yt {

namespace {
constexpr Color kPlate{0.04f, 0.1f, 0.23f, 0.75f};
constexpr Color kGold{1, 0.84f, 0, 1};
}  // namespace

void AltimeterGauge::draw(Painter& painter, Engine& engine, float deviceScale) {
    for (const Altimeter* a : engine.findObjectsOfType<Altimeter>())
        if (a->isActiveAndEnabled()) draw(painter, *a, deviceScale);
}

void AltimeterGauge::draw(Painter& painter, const Altimeter& altimeter, float deviceScale) {
    const Vector2 screen = painter.size();
    const float u = deviceScale;
    // The gauge's centre line: everything else is placed from x. At scale 1 the 116 wide plate
    // ends 12 pixels from the screen's edge.
    const float x = screen.x - 70 * u, mid = screen.y / 2 + 30 * u;
    const float length = 150 * u, width = 18 * u;
    const float top = mid - length / 2;
    const float text = std::max(22 * u, InterfaceView::smallestText(screen));
    const float plateW = std::max(116 * u, text * 4.2f), plateH = text * 1.6f;
    painter.text("Height", {x - plateW / 2, top - plateH - 4 * u, plateW, plateH}, text, Color::white());
    painter.fillRect({x - width / 2, top, width, length}, kPlate);
    painter.outline({x - width / 2, top, width, length}, Color{1, 1, 1, 0.5f}, std::max(1.0f, u));
    // Ticks every fifth of the scale.
    for (int i = 1; i < 5; ++i) {
        const float y = top + length * static_cast<float>(i) / 5;
        painter.fillRect({x - width, y, width * 0.5f, std::max(1.0f, u)}, Color{1, 1, 1, 0.6f});
    }
    // What is worth flying at, as a coin beside the gauge at its height.
    if (const float aim = altimeter.aimShare(); aim >= 0) {
        const Vector2 c{x - width * 1.9f, top + length * (1 - aim)};
        painter.fillCircle(c, std::max(4.0f, 9 * u), Color{0.55f, 0.38f, 0, 1});
        painter.fillCircle(c, std::max(3.0f, 7 * u), Color{0.96f, 0.77f, 0.26f, 1});
    }
    // Screen y grows downwards, hence the 1 - share: a share of 0.25 puts the needle 112.5 units
    // below the top of the 150 unit scale.
    const float y = top + length * (1 - altimeter.share());
    const float needle = std::max(3.0f, 7 * u);
    painter.fillRect({x - width * 1.4f, y - needle / 2, width * 2.8f, needle}, kGold);
    const RectF plate{x - plateW / 2, top + length + 6 * u, plateW, plateH};
    painter.fillRect(plate, kPlate);
    painter.text(altimeter.text(), plate, text * 1.15f, kGold);
}

}  // namespace yt
