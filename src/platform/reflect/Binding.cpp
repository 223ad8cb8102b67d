/*
 * Checks a scene-set call when it is made and resolves it by name when it runs. make() looks up
 * the operation in the target's type and has argumentProblem() judge the argument; run() repeats
 * the lookup but not the argument check, so a binding filled in by hand should go through
 * argumentProblem() first.
 */
#include "platform/reflect/Binding.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

namespace {
bool argumentFits(Value::Kind wanted, const Value& v) {
    switch (wanted) {
        case Value::Kind::None: return v.isNone();
        case Value::Kind::Bool: return v.asBool().has_value();
        case Value::Kind::Int: return v.asInt().has_value();
        case Value::Kind::Float: return v.asFloat().has_value();
        case Value::Kind::String: return v.asString() != nullptr;
        // Vectors, references and lists end up here, because operations take at most one bool,
        // int, float or text.
        default: return false;
    }
}
}  // namespace

std::string Binding::argumentProblem(const std::string& typeName, const OperationInfo& op, const Value& argument) {
    // An operation taking a number may go without a fixed argument: it then gets
    // the control's own value.
    const bool takesControlValue = argument.isNone() && op.argument == Value::Kind::Float;
    if (takesControlValue || argumentFits(op.argument, argument)) return {};
    if (op.argument == Value::Kind::None) return fmt::format("{}.{} takes no argument", typeName, op.name);
    return fmt::format("{}.{} takes {}", typeName, op.name, Value::kindName(op.argument));
}

std::string Binding::make(Component& target, const std::string& operation, const Value& argument, Binding& out) {
    const TypeInfo* type = target.type();
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    if (!op) return fmt::format("{} has no operation '{}'", target.typeName(), operation);
    if (std::string problem = argumentProblem(target.typeName(), *op, argument); !problem.empty()) return problem;
    // Written only after both checks pass, so a failed make() leaves the caller's binding as it
    // was.
    out.target = &target;
    out.operation = operation;
    out.argument = argument;
    return {};
}

void Binding::run(const Value* controlValue) const {
    Component* c = target.get();
    if (!c) return;
    const OperationInfo* op = c->type() ? c->type()->operation(operation) : nullptr;
    if (!op) return;
    // A fixed argument wins over the control's value. With a slider at 0.7, a binding without an
    // argument passes 0.7 and one fixed at 0.2 passes 0.2.
    const Value& arg = (argument.isNone() && controlValue) ? *controlValue : argument;
    c->engine().guarded(*c, operation, [&] { op->invoke(*c, arg); });
}

}  // namespace yt
