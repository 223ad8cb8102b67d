// ComponentReader: reads the parts of an object that a template instance's
// "set" can change as well: its transform, and its components with their
// fields (values, references, ranges of references) and lists of calls. Each
// message names the place given in full; what is kept is cut as the reader's
// position says (PlaceCut).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/ReadPosition.h"
#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneErrorLog.h"

namespace yt {

class TypeRegistry;

class ComponentReader {
public:
    ComponentReader(SceneErrorLog& errors, const TypeRegistry& types) : errors_(errors), types_(types) {}

    // Adds the component `j` to `owner`, whose place is `where` ("Canvas/Play").
    void read(const Json& j, ObjectSpec& owner, const std::string& where, PlaceCut cut);
    // Position, rotation and scale of `node`, from `j`; false when something was refused.
    bool readTransform(const Json& j, ObjectSpec& node, const std::string& place);
    // The value of `field` (the `order`-th of its type) from `j`.
    bool readField(const FieldInfo& field, std::size_t order, const Json& j, std::string place, PlaceCut cut,
                   FieldSpec& out);
    // A list of calls for `list`.
    bool readCalls(const BindingListInfo& list, const Json& j, const std::string& place, PlaceCut cut,
                   BindingListSpec& out);
    // Puts `field` in `comp`, in place of one read before.
    static void setField(ComponentSpec& comp, FieldSpec field);

private:
    // `entry`: the place is that of a list, and the reference is this entry of it.
    bool readRef(const Json& j, const std::string& place, std::optional<RefSpec>& out,
                 std::optional<std::size_t> entry = std::nullopt);

    SceneErrorLog& errors_;
    const TypeRegistry& types_;
};

}  // namespace yt
