// Binding: a call set in the scene: an operation of a target component, with
// an optional fixed argument. Controls run their bindings before the listeners
// added at run time.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/Value.h"

namespace yt {

struct OperationInfo;

struct Binding {
    Ref<Component> target;
    std::string operation;
    Value argument;  // none: the operation takes no argument, or the control's value

    // A binding checked against the target's registered operations. Returns ""
    // and fills `out`, or returns what is wrong.
    static std::string make(Component& target, const std::string& operation, const Value& argument, Binding& out);
    // "" when `argument` suits `op` (a number-taking operation may also go
    // without one), otherwise what is wrong.
    static std::string argumentProblem(const std::string& typeName, const OperationInfo& op, const Value& argument);
    // Runs the binding; `controlValue` is passed to an operation that takes a
    // number when the binding has no fixed argument (a slider's value). A target
    // that is gone is skipped.
    void run(const Value* controlValue = nullptr) const;
};

}  // namespace yt
