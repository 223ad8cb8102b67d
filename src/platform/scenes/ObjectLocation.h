// ObjectLocation: where an object was written in a scene file, for messages
// about the object itself ("objects[2]", "Canvas/children[0]", "template
// 'Coin'"). Nearly every object is read without one, so the text is made only
// when an error needs it.
#pragma once

#include <cstddef>
#include <string>

namespace yt {

struct ObjectLocation {
    enum class Form { Root, Child, Template };
    Form form = Form::Root;
    const std::string* text = nullptr;  // the parent's place, or the template's name
    std::size_t index = 0;

    std::string str() const;
};

}  // namespace yt
