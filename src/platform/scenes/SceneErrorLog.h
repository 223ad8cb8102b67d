// SceneErrorLog: the errors found in one scene file, in the order they were
// found, each naming the file; at most 50, since a broken template can repeat
// one mistake in every copy.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/scenes/SceneError.h"

namespace yt {

class SceneErrorLog {
public:
    static constexpr std::size_t kMaxErrors = 50;

    // Adds to `errors`; what was there before belongs to other files.
    SceneErrorLog(std::string file, SceneErrors& errors)
        : file_(std::move(file)), errors_(errors), before_(errors.size()) {}

    void add(std::string place, std::string message);
    // How many errors this file has had so far.
    std::size_t count() const { return errors_.size() - before_; }
    bool empty() const { return count() == 0; }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    SceneErrors& errors_;
    std::size_t before_;
};

}  // namespace yt
