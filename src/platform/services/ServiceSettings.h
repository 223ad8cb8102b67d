// ServiceSettings: the settings of the stand-in services by name
// ("screen.width", "device.memoryMB"), so that configuration files and scripted
// runs can change them without knowing each service.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace yt {

class Engine;

class ServiceSettings final : public EngineModule {
public:
    // Returns "" once applied, otherwise what was expected.
    using Setter = std::function<std::string(const Value&)>;

    explicit ServiceSettings(Engine&) {}
    static ServiceSettings& of(Engine& engine);

    void add(std::string name, FieldType type, Setter setter);
    // A setting that writes straight into a field of a service (which must live
    // as long as the engine, as modules do).
    template <class T>
    void bind(std::string name, T& field) {
        add(std::move(name), FieldCodec<T>::type(), [&field](const Value& v) {
            std::string problem = FieldCodec<T>::set(field, v);
            return problem.empty() ? problem : "expected " + problem;
        });
    }
    // A duration that must be above 0 and at most `maximum` seconds (a time
    // limit, where 0 would mean none).
    void bindLimit(std::string name, double& seconds, double maximum);
    // "" once applied; otherwise why not (an unknown name lists the known ones).
    std::string set(const std::string& name, const Value& value) const;
    const FieldType* type(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        FieldType type;
        Setter setter;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace yt
