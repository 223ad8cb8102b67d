// Animator: an animation controller's state as the game sees it: whether it
// runs (the component's enabled switch) and its boolean parameters.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Animator final : public Component {
public:
    std::string controller;  // the animation the front end plays, by name

    void setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    // An unset parameter reads false.
    bool getBool(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    static void describe(TypeBuilder<Animator>& t);

private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace yt
