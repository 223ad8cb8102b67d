/*
 * Averages the frame rate over intervals of 1 / updateRate seconds and adds up the time spent
 * while the latest average is low. When that sum reaches timerForFPS_Low, update lowers the
 * resolution one step and starts the sum again. awake has to record the screen size first, because
 * each step is computed from it. The other public operations request sizes kept in the settings
 * store, and QualityChange also restarts the step count.
 */
#include "presentation/QualitySettingsAdjusterScript.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/services/Screen.h"
#include "platform/store/SettingsStore.h"

namespace yt {

namespace {
constexpr float kFactors[QualitySettingsAdjusterScript::kSteps] = {0.95f, 0.90f, 0.85f, 0.80f};
}  // namespace

void QualitySettingsAdjusterScript::awake() {
    Screen::of(engine()).setFullScreen(true);
    // This and the next line override whatever the two fields held before.
    thisSceneType = SceneType::GamePlay;
    timerForFPS_Low = 5;
    GetOriginalResolution();
}

// A step of 0.0334 s gives about 30 fixed steps a second.
void QualitySettingsAdjusterScript::start() { engine().time().setFixedDeltaTime(kFixedStep); }

void QualitySettingsAdjusterScript::update() {
    // The negated comparison also catches NaN, and stopping here keeps ResetTimeLeft from dividing
    // by zero.
    if (!(updateRate > 0) || !std::isfinite(updateRate)) {
        // The measurement interval is 1 / updateRate.
        if (!reportedRate_)
            engine().log().error(fmt::format("QualitySettingsAdjusterScript on {}: updateRate is {}; not measuring",
                                             object().path(), updateRate));
        // Never cleared, so a bad rate is logged once per component and not every frame.
        reportedRate_ = true;
        return;
    }
    const Time& clock = engine().time();
    // This is scaled game time, so timeScale / dt gives frames per real second: at half speed a dt
    // of 0.1 means 0.5 / 0.1 = 5.
    const auto dt = static_cast<float>(clock.deltaTime());
    timeleft -= dt;
    // At time scale 0 the frame's rate is 0 / 0: a measurement with such a
    // frame is not a number and never counts as low.
    accum += dt > 0 ? static_cast<float>(clock.timeScale()) / dt : std::numeric_limits<float>::quiet_NaN();
    ++frames;
    // timeleft defaults to 0, so the first frame alone already makes a measurement.
    if (timeleft <= 0) {
        // The mean of the per-frame rates: at time scale 1, frames of 0.1 s and 0.5 s give (10 +
        // 2) / 2 = 6.
        currentFrameRate = accum / static_cast<float>(frames);
        ResetTimeLeft();
        accum = 0;
        frames = 0;
    }
    // The last measurement holds until the next one, so each frame in between counts by it. The
    // default rate of 5 is not below the limit, so nothing counts before a first measurement.
    if (thisSceneType == SceneType::GamePlay && currentFrameRate < kLowFrameRate) {
        // A better measurement pauses this sum but does not clear it.
        timer += dt;
        if (timer >= timerForFPS_Low) {
            timer = 0;
            // Allows steps 0 to 3; after the fourth the timer still runs round but changes
            // nothing.
            if (counter <= kSteps - 1) AdjustResolution();
        }
    }
}

void QualitySettingsAdjusterScript::GetOriginalResolution() {
    const Screen& screen = Screen::of(engine());
    screenWidth = static_cast<float>(screen.width());
    screenHeight = static_cast<float>(screen.height());
}

void QualitySettingsAdjusterScript::AdjustResolution() {
    // Repeated here because scenes can call this operation directly and counter is an exposed
    // field; it keeps the index inside kFactors.
    if (counter < 0 || counter >= kSteps) return;
    // Applied to the recorded size, not the current one, so steps do not compound: a width of 1000
    // goes to 950, 900, 850, then 800.
    const float factor = kFactors[counter];
    Screen::of(engine()).setResolution(static_cast<int>(std::floor(screenWidth * factor)),
                                       static_cast<int>(std::floor(screenHeight * factor)), false);
    ++counter;
}

// An updateRate of 2 makes each interval half a second.
void QualitySettingsAdjusterScript::ResetTimeLeft() { timeleft = 1 / updateRate; }

void QualitySettingsAdjusterScript::requestStored(const char* widthKey, const char* heightKey) {
    const SettingsStore& store = SettingsStore::of(engine());
    Screen::of(engine()).setResolution(store.getInt(widthKey), store.getInt(heightKey), false);
}

void QualitySettingsAdjusterScript::UseOptimalResolution() {
    if (SettingsStore::of(engine()).hasKey("ScreenResolutionWidth"))
        requestStored("ScreenResolutionWidth", "ScreenResolutionHeight");
}

void QualitySettingsAdjusterScript::UseOriginalResolution() {
    if (SettingsStore::of(engine()).hasKey("GotOriginals"))
        requestStored("OriginalResolutionWidth", "OriginalResolutionHeight");
}

// Goes back to the stored original size, if there is one, and forgets the stored reduced one, so
// UseOptimalResolution does nothing until a width is stored again.
void QualitySettingsAdjusterScript::QualityChange() {
    SettingsStore& store = SettingsStore::of(engine());
    if (store.hasKey("GotOriginals")) {
        requestStored("OriginalResolutionWidth", "OriginalResolutionHeight");
        store.deleteKey("ScreenResolutionWidth");
        store.deleteKey("ScreenResolutionCounter");
    }
    // Reset even without stored originals, so all four steps can be taken again, still from the
    // size recorded in screenWidth and screenHeight.
    counter = 0;
    timer = 0;
}

void QualitySettingsAdjusterScript::describe(TypeBuilder<QualitySettingsAdjusterScript>& t) {
    using Q = QualitySettingsAdjusterScript;
    t.enumField("thisSceneType", &Q::thisSceneType, {{"MainMenu", SceneType::MainMenu}, {"GamePlay", SceneType::GamePlay}})
        .field("currentFrameRate", &Q::currentFrameRate)
        .field("timerForFPS_Low", &Q::timerForFPS_Low)
        .field("updateRate", &Q::updateRate)
        .field("accum", &Q::accum)
        .field("frames", &Q::frames)
        .field("timeleft", &Q::timeleft)
        .field("counter", &Q::counter)
        .field("timer", &Q::timer)
        .field("screenWidth", &Q::screenWidth)
        .field("screenHeight", &Q::screenHeight)
        .operation("GetOriginalResolution", &Q::GetOriginalResolution)
        .operation("AdjustResolution", &Q::AdjustResolution)
        .operation("ResetTimeLeft", &Q::ResetTimeLeft)
        .operation("UseOptimalResolution", &Q::UseOptimalResolution)
        .operation("UseOriginalResolution", &Q::UseOriginalResolution)
        .operation("QualityChange", &Q::QualityChange);
}

}  // namespace yt
