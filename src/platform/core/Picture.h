// Picture: a decoded image in memory (RGBA, 8 bits a channel, rows top to
// bottom), such as a downloaded cross-promotion picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yt {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::string name;                // where it came from, for messages
};

}  // namespace yt
