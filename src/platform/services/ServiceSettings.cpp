/*
 * Keeps a table from setting names to a type and a setter, so a change made by name runs the code
 * registered for it and hands back that setter's answer unchanged.
 */
#include "platform/services/ServiceSettings.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace yt {

ServiceSettings& ServiceSettings::of(Engine& engine) { return engine.module<ServiceSettings>(); }

void ServiceSettings::add(std::string name, FieldType type, Setter setter) {
    // Adding a name a second time replaces its type and setter.
    entries_[std::move(name)] = {std::move(type), std::move(setter)};
}

void ServiceSettings::bindLimit(std::string name, double& seconds, double maximum) {
    add(std::move(name), FieldType::of(Value::Kind::Float), [&seconds, maximum](const Value& v) {
        const auto d = v.asFloat();
        // Written as !(*d > 0) so that NaN is refused too. With a maximum of 10, the value 10
        // passes, while 0 and 10.5 return the message and leave the field as it was.
        if (!d || !(*d > 0) || *d > maximum) return fmt::format("a number of seconds above 0, at most {}", maximum);
        seconds = *d;
        return std::string();
    });
}

std::string ServiceSettings::set(const std::string& name, const Value& value) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        std::string known;
        for (const auto& [n, e] : entries_) known += (known.empty() ? "" : ", ") + n;
        return "no service setting '" + name + "' (known: " + known + ")";
    }
    return it->second.setter(value);
}

const FieldType* ServiceSettings::type(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second.type;
}

std::vector<std::string> ServiceSettings::names() const {
    std::vector<std::string> out;
    for (const auto& [n, e] : entries_) out.push_back(n);
    return out;
}

}  // namespace yt
