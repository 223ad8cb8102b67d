// GhostFile: a ghost track on disk. The layout, little-endian:
//
//   "YTGHOST\0"             8 bytes
//   version                 u32 (kVersion)
//   step                    u32, microseconds
//   poses                   u32
//   packed size             u32, bytes of what follows the header
//   checksum                u32, CRC-32 of the packed bytes
//   packed                  zlib: the six channels of the poses one after the
//                           other (x, y, z, then the three angles), each as
//                           second differences, zigzag varints
//
// A vehicle moves smoothly, so the second differences are mostly 0 or a few
// units and a minute of steps packs to a few kilobytes.
//
// The file is outside input: it is read only when it is a regular file under
// kMostBytes, and anything that does not check out (another version, a
// checksum that does not match, counts that do not add up) is refused with
// the reason. It is written beside its target, flushed to the disk and
// renamed over it, so a crash leaves the old run or the new, never half.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/ghost/GhostTrack.h"

namespace yt {

class GhostFile {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uintmax_t kMostBytes = 1 << 20;

    static std::vector<std::uint8_t> encode(const GhostTrack& track);
    // The track, or none with `why` set.
    static std::optional<GhostTrack> decode(const std::vector<std::uint8_t>& bytes, std::string& why);

    // None with `why` empty when there is no file; with `why` set when there
    // is one and it is refused.
    static std::optional<GhostTrack> read(const std::filesystem::path& file, std::string& why);
    // False with `why` set when it could not be written; the old file is
    // then left as it was.
    static bool write(const std::filesystem::path& file, const GhostTrack& track, std::string& why);
};

}  // namespace yt
