/*
 * Exposes the texture and colour of a renderer's material as if they were fields of the component.
 * Both sit inside the private material, so describe registers getter and setter functions in place
 * of member pointers.
 */
#include "platform/ui/Renderer.h"

namespace yt {

namespace {
Value getTexture(const Component& c) { return static_cast<const Renderer&>(c).material().texture; }
// Returns an empty string on success, otherwise what was expected; a value that is not a string
// leaves the texture as it was.
std::string setTexture(Component& c, const Value& v) {
    const std::string* s = v.asString();
    if (!s) return "a texture's asset name in double quotes";
    static_cast<Renderer&>(c).material().texture = *s;
    return {};
}
Value getColor(const Component& c) { return FieldCodec<Color>::get(static_cast<const Renderer&>(c).material().color); }
std::string setColor(Component& c, const Value& v) {
    return FieldCodec<Color>::set(static_cast<Renderer&>(c).material().color, v);
}
}  // namespace

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.accessor("texture", FieldType::of(Value::Kind::String), &getTexture, &setTexture)
        .accessor("color", FieldCodec<Color>::type(), &getColor, &setColor);
}

}  // namespace yt
