// QualitySettingsAdjusterScript: a frame-rate watchdog for the gameplay
// scene. It measures the frame rate once a second; after 5 seconds in all
// below 5 frames per second it lowers the resolution a step (95, 90, 85, then
// 80 % of the resolution it found), and stops after the fourth step.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

enum class SceneType { MainMenu = 0, GamePlay = 1 };

class QualitySettingsAdjusterScript final : public Component {
public:
    static constexpr float kLowFrameRate = 5;
    static constexpr int kSteps = 4;
    static constexpr double kFixedStep = 0.0334;

    SceneType thisSceneType = SceneType::GamePlay;
    float currentFrameRate = 5;
    float timerForFPS_Low = 5;
    float updateRate = 1;  // measurements per second
    float accum = 0;
    std::int32_t frames = 0;
    float timeleft = 0;
    std::int32_t counter = 0;  // steps taken
    float timer = 0;           // low-rate time so far
    float screenWidth = 0;
    float screenHeight = 0;

    void awake() override;
    void start() override;
    void update() override;

    void GetOriginalResolution();
    void AdjustResolution();
    void ResetTimeLeft();
    void UseOptimalResolution();
    void UseOriginalResolution();
    void QualityChange();

    static void describe(TypeBuilder<QualitySettingsAdjusterScript>& t);

private:
    void requestStored(const char* widthKey, const char* heightKey);
    bool reportedRate_ = false;
};

}  // namespace yt
