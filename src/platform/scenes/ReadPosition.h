// ReadPosition: where the scene reader is in the tree it is making: the
// objects being read, from a root down (each the parent of the next; the last
// is the parent of the object read now), and the text being read, which is the
// file, or a template's body read for one copy. Places are kept relative to the
// start of their text (WrittenPlace), so a tree read from a template is the
// same wherever it is placed, and is copied whole for the next instance.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/scenes/SceneDocument.h"

namespace yt {

// How a place, made in full while reading, is kept: without its first `cut`
// characters (the start of its text, `up` levels above the object).
struct PlaceCut {
    std::size_t cut = 0;
    std::size_t up = 0;

    WrittenPlace keep(std::string place) const;
};

class ReadPosition {
public:
    // The objects being read above the object read now, from a root down.
    const std::vector<ObjectSpec*>& above() const { return above_; }
    // The level of the object read now: 0 for a root.
    std::size_t level() const { return above_.size(); }
    // `o`, read now, has its children read next; leave() when they are done.
    void enter(ObjectSpec& o) { above_.push_back(&o); }
    void leave() { above_.pop_back(); }
    // The path of the object read now, named `name`, as the names above it are now.
    std::string pathOf(const std::string& name) const;

    // The text being read: the level of the object it begins with, and the
    // start that every place written in it has.
    struct Text {
        std::ptrdiff_t rootLevel = -1;              // the level of the copy's root; -1 for the file
        const std::string* parentPlace = nullptr;   // the place of the copy's parent (none for a root)
        std::size_t cut = 0;                        // the length of the start: the parent's place and a '/'
    };
    // Begins a template's body, read for the copy read now, whose parent's
    // place is `parentPlace`; returns the text to go back to.
    Text enterTemplate(const std::string* parentPlace);
    void leaveTemplate(const Text& outer) { text_ = outer; }

    // How the places written for the object read now are kept.
    PlaceCut cut() const;
    // How `place`, made from the path of an object that a "set" of
    // `instance` (read now) found, is kept; `found` is that object's chain. A
    // place that does not start as the text's do (the object lies outside its
    // copy, or "set" renamed what is above it) is kept whole, from the file.
    PlaceCut cutFound(const std::string& place, std::span<ObjectSpec* const> found, const ObjectSpec& instance) const;
    // The start of the places of a template's copy read now, whose parent's
    // place is `parentPlace` (ObjectSpec::templateStart).
    WrittenPlace templateStart(const std::string* parentPlace) const;

private:
    // Whether `place` begins with the start of the text being read.
    bool startsText(const std::string& place) const;

    std::vector<ObjectSpec*> above_;
    Text text_;
};

}  // namespace yt
