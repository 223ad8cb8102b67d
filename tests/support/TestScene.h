// Helpers for runtime tests: an engine with a scene built in code, and a
// component that writes down every hook it receives.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/reflect/Value.h"

namespace yt {
// Readable values in test failure messages.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.toString(); }
}  // namespace yt

namespace yt::test {

constexpr double kFrame = 1.0 / 60.0;

// Registers a scene built by `build` under `name` and loads it at once.
inline Scene& loadScene(Engine& engine, const std::string& name, std::function<void(Scene&)> build) {
    engine.scenes().registerScene(name, [build](Scene& s, std::string&) {
        build(s);
        return true;
    });
    engine.scenes().load(name);
    return *engine.scenes().activeScene();
}

// Writes "<label>.<hook>" to a shared journal for every hook.
class Recorder : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void(Recorder&, const std::string&)> onHook;  // runs after the entry is written

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationFocus(bool focus) override { note(focus ? "focus" : "unfocus"); }
    void onLowMemory() override { note("lowmemory"); }

private:
    void note(const std::string& hook) {
        if (journal) journal->push_back(label + "." + hook);
        if (onHook) onHook(*this, hook);
    }
};

inline Recorder& addRecorder(SceneObject& o, std::vector<std::string>& journal, std::string label) {
    auto& r = o.addComponent<Recorder>();
    r.journal = &journal;
    r.label = std::move(label);
    return r;
}

}  // namespace yt::test
