#include "app/desktop/ServiceOverlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/desktop/InterfaceView.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Consent.h"
#include "platform/services/StoreReview.h"

namespace yt {

namespace {
constexpr Color kStandIn{0.98f, 0.85f, 0.2f, 1};
constexpr Color kInk{0.08f, 0.1f, 0.16f, 1};

// Places a w by h strip against the screen's edges, with y growing downwards: at 1280 by 720, a
// 512 by 80 strip at Bottom lands at (384, 640).
RectF bannerRect(AdPosition at, float w, float h, Vector2 screen) {
    const float left = 0, centre = (screen.x - w) / 2, right = screen.x - w;
    const float top = 0, middle = (screen.y - h) / 2, bottom = screen.y - h;
    switch (at) {
    case AdPosition::Top: return {centre, top, w, h};
    case AdPosition::Bottom: return {centre, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {centre, middle, w, h};
    }
    // Reached only by a value outside the named positions, which is treated as Top.
    return {centre, top, w, h};
}

// A centred box, 868 design units wide unless that passes nine tenths of the screen. At s = 1, a
// 1280 by 720 screen gives 868 by 300 at (206, 210), while one 800 wide gives a width of 720.
RectF dialog(Vector2 screen, float s) {
    const float w = std::min(screen.x * 0.9f, 620 * s * 1.4f), h = 300 * s;
    return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

// Centred across the box, its top 80 units above the box's foot; being 56 high, it leaves 24 units
// below.
RectF buttonIn(const RectF& d, float s) { return {d.x + d.w / 2 - 110 * s, d.y + d.h - 80 * s, 220 * s, 56 * s}; }

// The consent form's two answers, side by side, of one size: `which` 0 the left, 1 the right.
RectF answerIn(const RectF& d, float s, int which) {
    const float w = std::min(240 * s, d.w / 2 - 36 * s);
    const float gap = 24 * s;
    const float left = d.x + d.w / 2 - w - gap / 2;
    return {which == 0 ? left : left + w + gap, d.y + d.h - 80 * s, w, 56 * s};
}

RectF inset(const RectF& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// The largest rectangle of `aspect` (width over height) centred in `room`.
RectF fitted(float aspect, const RectF& room) {
    if (room.w <= 0 || room.h <= 0) return {room.x, room.y, 0, 0};
    const float w = std::min(room.w, room.h * aspect), h = w / aspect;
    return {room.x + (room.w - w) / 2, room.y + (room.h - h) / 2, w, h};
}

// Raises a text size to the smallest the interface allows for this screen, so a small scale can't
// shrink the words past reading.
float readable(const Painter& painter, float pixels) { return std::max(pixels, InterfaceView::smallestText(painter.size())); }
}  // namespace

// Asks the services and not the stored rectangles, so it also holds while an ad counts down and
// has no control to press.
bool ServiceOverlay::modal(Engine& engine) const {
    return AdService::of(engine).adOnScreen() || Consent::of(engine).formOnScreen() ||
           StoreReview::of(engine).sheetOnScreen();
}

void ServiceOverlay::draw(Painter& painter, Engine& engine, float s) {
    // Texts are asked for at their design size (fitted to their boxes by the
    // painter); rows span the screen with a margin.
    const float margin = 24 * s;
    const Vector2 screen = painter.size();
    close_.reset();
    consent_.reset();
    refuse_.reset();
    done_.reset();
    AdService& ads = AdService::of(engine);
    // Which of our games the stand-in advertises goes round with every full-screen ad shown.
    const int shown = static_cast<int>(ads.showings().size());
    // A full-screen ad covers the banners as it covers the game.
    const auto ad = ads.adOnScreen();
    // A banner keeps its size by the shorter side, but grows no more than
    // the game's layout does: on a 4:3 or square screen the layout shrinks to
    // the width, and a banner scaled by the height would reach over the
    // centred controls (the pause panel's).
    const float bannerScale = InterfaceView::bannerScale(screen);
    if (!ad)
        for (const auto& banner : ads.visibleBanners()) {
            const RectF r = bannerRect(banner->position(), static_cast<float>(banner->size().width) * bannerScale,
                                       static_cast<float>(banner->size().height) * bannerScale, screen);
            painter.fillRect(r, Color{0.15f, 0.15f, 0.2f, 0.92f});
            painter.outline(r, kStandIn, 2);
            // The stand-in's label at the left of what shows of the strip (an
            // adaptive one is wider than the screen), as small as reads; the
            // creative in the rest of it.
            const RectF inside = inset(r, 6 * s);
            const float left = std::max(inside.x, 0.0f), right = std::min(inside.x + inside.w, screen.x);
            const RectF label = painter.text(
                fmt::format("Stand-in ad: {}", banner->format() == AdFormat::BigBanner ? "large banner" : "banner"),
                {left, inside.y, right - left, inside.h}, readable(painter, 0), kStandIn, TextAlign::Left);
            const float from = label.w > 0 ? label.x + label.w + 6 * s : left;
            const RectF room{from, r.y + 2, right - from, r.h - 4};
            // The two sizes advertise different games at once.
            const int game = shown + (banner->format() == AdFormat::BigBanner ? 1 : 0);
            painter.picture(creatives_.banner(engine, game, banner->format()),
                            fitted(AdCreatives::bannerAspect(banner->format()), room), Color::white());
        }
    if (ad) {
        // Opaque, as an ad is: what is under it must not glimmer through.
        painter.fillRect({0, 0, screen.x, screen.y}, Color{0.05f, 0.05f, 0.09f, 1});
        double openedAt = engine.time().realTime();
        for (const AdService::Showing& sh : ads.showings())
            if (sh.closedAt < 0) openedAt = sh.openedAt;
        const double left = kCountdown - (engine.time().realTime() - openedAt);
        const char* what = ad->format() == AdFormat::Interstitial          ? "interstitial"
                           : ad->format() == AdFormat::Rewarded             ? "rewarded video"
                           : ad->format() == AdFormat::RewardedInterstitial ? "rewarded interstitial"
                                                                            : "app-open ad";
        const auto row = [&](float at, float height) { return RectF{margin, screen.y * at, screen.x - 2 * margin, height}; };
        painter.text(fmt::format("Stand-in {}", what), row(0.02f, 0.07f * screen.y), readable(painter, 30 * s), kStandIn);
        // The creative of the next of our games, above the countdown.
        const bool landscape = screen.x >= screen.y;
        painter.picture(creatives_.fullScreen(engine, shown, landscape),
                        fitted(landscape ? 16.0f / 9 : 9.0f / 16, row(0.1f, screen.y * 0.43f)), Color::white());
        const bool rewarded = ad->format() == AdFormat::Rewarded || ad->format() == AdFormat::RewardedInterstitial;
        if (left > 0) {
            painter.text(fmt::format("{}{:.0f}", rewarded ? "Reward in " : "Close in ", std::ceil(left)),
                         row(0.55f, 40 * s), readable(painter, 30 * s), Color::white());
        } else {
            const RectF r{screen.x - 90 * s, 20 * s, 70 * s, 70 * s};
            painter.fillCircle(r.center(), r.w / 2, Color{0.9f, 0.9f, 0.9f, 1});
            painter.text("X", r, readable(painter, 36 * s), kInk);
            close_ = r;
            if (rewarded) painter.text("Reward earned", row(0.55f, 40 * s), readable(painter, 30 * s), kStandIn);
        }
    }
    if (Consent::of(engine).formOnScreen()) {
        painter.fillRect({0, 0, screen.x, screen.y}, Color{0, 0, 0, 0.6f});
        const RectF d = dialog(screen, s);
        painter.shadow(d, 12 * s, 14 * s, 5 * s, 0.6f);
        painter.fillRoundedRect(d, 12 * s, Color::white());
        painter.outlineRounded(d, 12 * s, kStandIn, 3);
        painter.text("Stand-in consent form", {d.x + margin, d.y + 20 * s, d.w - 2 * margin, 44 * s}, readable(painter, 32 * s),
                     kInk);
        painter.text("Yuletide and its advertising partners would like to use data to show you personalised ads. "
                     "Your choice is kept on this device; change it in Settings, Privacy options.",
                     {d.x + margin, d.y + 76 * s, d.w - 2 * margin, 130 * s}, readable(painter, 22 * s), kInk);
        // Two answers of equal weight: one size, one colour, neither picked beforehand.
        const char* labels[2] = {"Consent", "Do not consent"};
        for (int which = 0; which < 2; ++which) {
            const RectF b = answerIn(d, s, which);
            painter.fillRoundedRect(b, 12 * s, Color{0.13f, 0.25f, 0.45f, 1});
            if (choice_ == which) painter.outlineRounded(b, 12 * s, kStandIn, 4);
            painter.text(labels[which], b, readable(painter, 26 * s), Color::white());
            (which == 0 ? consent_ : refuse_) = b;
        }
    } else {
        choice_ = -1;
    }
    if (StoreReview::of(engine).sheetOnScreen()) {
        const RectF d = dialog(screen, s);
        // A sheet up from the bottom edge: its top corners rounded, its foot off the screen.
        const RectF sheet{d.x, screen.y - d.h, d.w, d.h};
        const RectF drawn{sheet.x, sheet.y, sheet.w, sheet.h + 16 * s};
        painter.shadow(drawn, 12 * s, 14 * s, 0, 0.6f);
        painter.fillRoundedRect(drawn, 12 * s, Color::white());
        painter.outlineRounded(drawn, 12 * s, kStandIn, 3);
        painter.text("Stand-in store review", {sheet.x + margin, sheet.y + 20 * s, sheet.w - 2 * margin, 44 * s},
                     readable(painter, 32 * s), kInk);
        painter.text("Rate Yuletide: ★★★★★", {sheet.x + margin, sheet.y + 90 * s, sheet.w - 2 * margin, 60 * s},
                     readable(painter, 30 * s), kInk);
        const RectF b = buttonIn(sheet, s);
        painter.fillRoundedRect(b, 12 * s, Color{0.2f, 0.45f, 0.2f, 1});
        painter.text("Submit", b, readable(painter, 26 * s), Color::white());
        done_ = b;
    }
}

void ServiceOverlay::moveChoice(int direction) {
    if (consent_) choice_ = direction < 0 ? 0 : 1;
}

bool ServiceOverlay::pressDefault(Engine& engine) {
    if (consent_) {
        if (choice_ == 0) return pointerDown(engine, consent_->center());
        if (choice_ == 1) return pointerDown(engine, refuse_->center());
        return true;  // nothing picked yet: the arrows pick an answer
    }
    if (done_) return pointerDown(engine, done_->center());
    if (close_) return pointerDown(engine, close_->center());
    return false;
}

// Never looks at accept_, so with only the consent form up it does nothing and returns false.
bool ServiceOverlay::dismiss(Engine& engine) {
    if (close_) return pointerDown(engine, close_->center());
    if (done_) return pointerDown(engine, done_->center());
    return false;
}

bool ServiceOverlay::pointerDown(Engine& engine, Vector2 at) {
    if (consent_ && consent_->contains(at)) {
        Consent::of(engine).answerForm(true);
        return true;
    }
    if (refuse_ && refuse_->contains(at)) {
        Consent::of(engine).answerForm(false);
        return true;
    }
    if (done_ && done_->contains(at)) {
        StoreReview::of(engine).closeReviewSheet();
        return true;
    }
    if (close_ && close_->contains(at)) {
        AdService::of(engine).closeAdOnScreen();
        return true;
    }
    return modal(engine);
}

}  // namespace yt
