// SpecPath: paths in a tree of object descriptions, whose objects know no
// parent: an object is given as its chain, the objects from its root down to
// it, which whoever walks the tree keeps. Finds objects and components by the
// path rule of ObjectPath, and writes an object's path and the full text of a
// place (WrittenPlace) for messages.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scenes/SceneDocument.h"

namespace yt {

class TypeRegistry;

class SpecPath {
public:
    using Chain = std::span<const ObjectSpec* const>;

    // "Levels/Level 3/Pickup": the names of the chain, as they are now.
    static std::string text(Chain chain);
    // The full text of `place`, written for the last object of `chain`.
    static std::string place(Chain chain, const WrittenPlace& place);
    // The index in the last object's components of the one `typeAndIndex`
    // names ("Text", "Text#1": the second that is a Text), or nothing with
    // `why` saying what is missing.
    static std::optional<std::size_t> findComponent(const TypeRegistry& types, Chain chain,
                                                    const std::string& typeAndIndex, std::string& why);

    // Walks `parts` from the last object of `chain` (empty: the document
    // itself, whose children are `roots`), leaving the chain of what it found.
    // A segment is a name, "." or ".."; a name ending in "#N" that no object
    // has literally picks the N-th of the siblings with the name before it.
    // Among siblings sharing a name the first one that has the rest of the path
    // wins. On failure (false) the chain is as it was.
    bool find(std::span<ObjectSpec> roots, std::vector<ObjectSpec*>& chain, std::span<const std::string_view> parts);

private:
    // One segment of the walk, tried from an object. The walk keeps its own
    // stack, since a path can be as long as the file: "A/../A/../..." a
    // million times must not exhaust the call stack.
    struct Step {
        std::size_t part = 0;           // the segment tried here
        ObjectSpec* left = nullptr;     // the object that ".." left to get here, put back when it fails
        bool descended = false;         // whether a name got here (undone when it fails)
        std::size_t next = 0;           // the next sibling to try for the segment
        bool triedIndexed = false;      // whether "Name#N" was tried as the N-th "Name"
    };
    std::vector<Step> steps_;
    // Segments that failed from an object: the rest of a walk depends only on
    // both, so many same-named siblings cannot make a walk try every way.
    std::set<std::pair<std::size_t, const ObjectSpec*>> failed_;
};

}  // namespace yt
