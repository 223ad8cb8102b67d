/*
 * Draws the ad inspector and turns commands and pointer presses into calls on the engine's
 * AdInspector, which holds whether the panel is open. Keys and pointer meet in press, which acts
 * on the button that row_ and column_ name and keeps the outcome in said_ for the next draw. draw
 * also records the rectangle of each button in buttons_, and pointerDown looks only there, so a
 * press is matched against the last frame drawn.
 */
#include "app/desktop/AdInspectorPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/AdInspector.h"
#include "app/desktop/GameScreen.h"
#include "platform/core/Engine.h"

namespace yt {

namespace {

const Color kPanel{0.043f, 0.102f, 0.227f, 0.85f};  // #0B1A3A at 85%
const Color kText{0.933f, 0.953f, 0.984f, 1};
const Color kDim{0.722f, 0.784f, 0.910f, 1};
const Color kButton{0.784f, 0.145f, 0.173f, 1};  // red
const Color kFocus{0.910f, 0.698f, 0.227f, 1};   // gold rim
const Color kGood{0.18f, 0.62f, 0.357f, 1};
const Color kBad{1.0f, 0.45f, 0.4f, 1};

// `most` counts bytes, the three dots included, and must be at least 3, as the subtraction is
// unsigned. With 22, a text of 30 bytes keeps its first 19 and gains the dots.
std::string shortened(const std::string& text, std::size_t most) {
    return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

Color stateColour(AdInspector::State s) {
    switch (s) {
        case AdInspector::State::Loaded:
        case AdInspector::State::Showing: return kGood;
        case AdInspector::State::Failed:
        case AdInspector::State::WaitingToRetry: return kBad;
        // A state not named above, one added later included, is drawn dim.
        default: return kDim;
    }
}

}  // namespace

void AdInspectorPanel::toggle(Engine& engine) {
    AdInspector& inspector = AdInspector::of(engine);
    inspector.setOpen(!inspector.open());
    // The last outcome goes, so a reopened panel does not show it again; row_ and column_ stay, so
    // the focus returns to the same button.
    said_.clear();
}

bool AdInspectorPanel::command(Engine& engine, Command command) {
    // Tested before the open check below, because this command must also work on a closed panel.
    if (command == Command::Inspector) {
        toggle(engine);
        return true;
    }
    if (!AdInspector::of(engine).open()) return false;
    switch (command) {
        // Adding kRows - 1 steps back one row without going negative: from row 0, (0 + 7) % 8 is
        // 7, the reset row.
        case Command::Up: row_ = (row_ + kRows - 1) % kRows; break;
        case Command::Down: row_ = (row_ + 1) % kRows; break;
        case Command::Left:
        case Command::Right: column_ = row_ == kRows - 1 ? 0 : 1 - column_; break;
        case Command::Press: press(engine); break;
        case Command::Back:
        case Command::Pause: toggle(engine); break;
        case Command::Inspector: break;
    }
    // Up or Down from column 1 can land on the reset row, whose one button is in column 0; without
    // this the focus would be on no button.
    if (row_ == kRows - 1) column_ = 0;
    return true;
}

std::optional<RectF> AdInspectorPanel::buttonAt(int row, int column) const {
    for (const Place& p : buttons_)
        if (p.row == row && p.column == column) return p.rect;
    return std::nullopt;
}

bool AdInspectorPanel::pointerDown(Engine& engine, Vector2 at) {
    if (!AdInspector::of(engine).open()) return false;
    for (const Place& p : buttons_)
        if (p.rect.contains(at)) {
            // press acts on the focused button, so the focus moves first; the arrows then go on
            // from there.
            row_ = p.row;
            column_ = p.column;
            press(engine);
        }
    return true;
}

void AdInspectorPanel::press(Engine& engine) {
    AdInspector& inspector = AdInspector::of(engine);
    // The reset row is tested first: its column is 0 as well, so it would otherwise ask
    // failNextLoad for row 7, which is no format.
    if (row_ == kRows - 1) said_ = inspector.resetConsent();
    else if (column_ == 0) said_ = inspector.failNextLoad(row_);
    else said_ = inspector.showNow(row_);
    // An empty reply means there was nothing to object to, so a line saying what was asked takes
    // its place. kFormatNames is indexed only after the reset row is ruled out.
    if (said_.empty())
        said_ = row_ == kRows - 1 ? "consent reset: the form comes back at the next launch"
                : column_ == 0    ? fmt::format("the next {} load fails", AdInspector::kFormatNames[static_cast<std::size_t>(row_)])
                                  : fmt::format("{} asked to show", AdInspector::kFormatNames[static_cast<std::size_t>(row_)]);
}

void AdInspectorPanel::draw(Painter& painter, Engine& engine, float scale) {
    const AdInspector& inspector = AdInspector::of(engine);
    // Emptied before the open check, so that drawing a closed panel leaves no button for buttonAt
    // to find.
    buttons_.clear();
    if (!inspector.open()) return;
    const Vector2 size = painter.size();
    const float margin = 16 * scale, line = 21 * scale, font = 16 * scale;
    const RectF panel{margin, margin, size.x - 2 * margin, size.y - 2 * margin};
    painter.shadow(panel, 12 * scale, 10 * scale, 3 * scale, 0.5f);
    painter.fillRoundedRect(panel, 12 * scale, kPanel);
    float y = panel.y + 10 * scale;
    const float left = panel.x + 14 * scale, width = panel.w - 28 * scale;
    painter.text("Ad inspector", {left, y, width * 0.5f, 26 * scale}, 22 * scale, kText, TextAlign::Left);
    painter.text("F9 or Escape closes; arrows and Enter press; the game goes on underneath",
                 {left + width * 0.35f, y, width * 0.65f, 26 * scale}, 14 * scale, kDim, TextAlign::Right);
    y += 34 * scale;

    // The formats, a row each, with their two buttons at the right of the left column.
    const float column = width * 0.58f, buttons = 190 * scale;
    // Recording and drawing share one rectangle, so the area that can be pressed is the one seen.
    const auto button = [&](const std::string& label, const RectF& r, int atRow, int atColumn) {
        buttons_.push_back({r, atRow, atColumn});
        painter.fillRoundedRect(r, 6 * scale, kButton);
        if (row_ == atRow && column_ == atColumn) painter.outlineRounded(r, 6 * scale, kFocus, 3 * scale);
        painter.text(label, r, 14 * scale, kText);
    };
    const std::vector<AdInspector::Format> formats = inspector.formats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const AdInspector::Format& f = formats[i];
        const float text = column - buttons - 8 * scale;
        painter.text(fmt::format("{}  tier {}  {}", f.name, f.tier.empty() ? "-" : f.tier,
                                 shortened(f.unitId.empty() ? "-" : f.unitId, 44)),
                     {left, y, text, line}, font, kText, TextAlign::Left);
        std::string state = AdInspector::stateName(f.state);
        if (f.state == AdInspector::State::Loaded && f.since >= 0) state += fmt::format(" at {:.1f} s", f.since);
        if (f.state == AdInspector::State::Failed)
            state += fmt::format(" x{}: {}", f.failuresInARow, shortened(f.lastError, 30));
        if (f.state == AdInspector::State::WaitingToRetry && f.retryIn) state += fmt::format(" in {:.1f} s", *f.retryIn);
        painter.text(fmt::format("{}   requests {}  fills {}  shows {}", state, f.requests, f.fills, f.shows),
                     {left + 12 * scale, y + line, text, line}, 14 * scale, stateColour(f.state), TextAlign::Left);
        // The place in formats() becomes the row that press hands to failNextLoad and showNow, so
        // these must all keep the same order.
        const int row = static_cast<int>(i);
        const float bx = left + column - buttons;
        button("Fail next load", {bx, y + 4 * scale, 92 * scale, 30 * scale}, row, 0);
        // The second button starts 98 along, the first one's 92 and a gap of 6; with its own 92
        // the pair fills the 190 set aside in `buttons`.
        button("Show now", {bx + 98 * scale, y + 4 * scale, 92 * scale, 30 * scale}, row, 1);
        y += 2 * line + 6 * scale;
    }
    // The consent, its reset, the pacing clocks.
    for (const std::string& l : inspector.consent()) {
        painter.text(l, {left, y, column - buttons, line}, font, kText, TextAlign::Left);
        y += line;
    }
    // y is already past the consent lines, so the button goes back up beside the last two: at
    // scale 1 its top is 38 above y and its foot 8 above.
    button("Reset consent", {left + column - buttons, y - 2 * line + 4 * scale, buttons, 30 * scale}, kRows - 1, 0);
    y += 4 * scale;
    for (const std::string& l : inspector.pacing()) {
        painter.text(l, {left, y, column, line}, 14 * scale, kDim, TextAlign::Left);
        y += line;
    }
    if (!said_.empty()) painter.text(said_, {left, y + 4 * scale, column, line}, 14 * scale, kFocus, TextAlign::Left);

    // The remote values in force, at the right.
    const float rx = left + column + 16 * scale, rw = width - column - 16 * scale;
    // The right column keeps its own height and starts level with the first format: 10 of padding
    // and 34 of title make 44.
    float ry = panel.y + 44 * scale;
    painter.text("Remote values (where from)", {rx, ry, rw, line}, font, kText, TextAlign::Left);
    ry += line + 4 * scale;
    const auto values = inspector.remoteValues();
    if (values.empty()) painter.text("not handed to the service yet", {rx, ry, rw, line}, 14 * scale, kDim, TextAlign::Left);
    for (const AdInspector::RemoteEntry& r : values) {
        painter.text(fmt::format("{} = {}", r.key, shortened(r.value, 22)), {rx, ry, rw * 0.72f, line}, 14 * scale,
                     kText, TextAlign::Left);
        painter.text(r.origin, {rx + rw * 0.72f, ry, rw * 0.28f, line}, 13 * scale, kDim, TextAlign::Right);
        ry += line;
    }
}

}  // namespace yt
