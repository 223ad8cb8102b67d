/*
 * Turns a ghost track into bytes and back, and moves those bytes to and from the disk. Writing
 * runs through encode, then a temporary file that is flushed and renamed over the target. Reading
 * checks the kind and size of the file first, then hands the bytes to decode, which tests the
 * header before it unpacks anything. Encode and decode mirror each other step by step, so a change
 * to the field order, the channel order or the differencing must be made in both.
 */
#include "game/ghost/GhostFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>   // for: open, to flush the new file and its folder to the disk
#include <unistd.h>  // for: fsync, close
#include <zlib.h>    // for: packing the channels, and the checksum

#include <fmt/format.h>

namespace yt {

namespace {

constexpr std::array<char, 8> kMagic{'Y', 'T', 'G', 'H', 'O', 'S', 'T', '\0'};
// 28 bytes: the magic and five 32-bit numbers. Decode reads those at offsets 8, 12, 16, 20 and 24,
// in the order encode puts them.
constexpr std::size_t kHeaderBytes = 8 + 5 * 4;
constexpr int kChannels = 6;

// This order is part of the format. Swapping two entries would swap those channels in recordings
// already kept, with nothing to refuse them unless kVersion changes too.
std::int32_t GhostPose::*const kChannel[kChannels] = {&GhostPose::x,  &GhostPose::y,  &GhostPose::z,
                                                       &GhostPose::ax, &GhostPose::ay, &GhostPose::az};

// Shifts rather than copying memory, so the low byte comes first on any processor: 1 becomes 01 00
// 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Does not check the range: the caller must know that four bytes stand at `at`. Decode tests the
// size against kHeaderBytes before its first call.
std::uint32_t getU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

// Seven bits a byte, lowest first, with the top bit set while more follow. 100 becomes 200 by
// zigzag and goes out as C8 01.
void putVarint(std::vector<std::uint8_t>& out, std::int64_t v) {
    auto z = static_cast<std::uint64_t>((v << 1) ^ (v >> 63));  // zigzag: small either side of 0 stays small
    while (z >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(z | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(z));
}

// Moves `at` past the bytes it takes and sets `v` only on success. Fails when the input ends
// inside a value, or when ten bytes in a row all claim that another follows.
bool getVarint(const std::vector<std::uint8_t>& in, std::size_t& at, std::int64_t& v) {
    std::uint64_t z = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) return false;
        const std::uint8_t b = in[at++];
        z |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            // Undoes the zigzag: the lowest bit holds the sign, so 3 gives 1 ^ -1 = -2.
            v = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
            return true;
        }
    }
    return false;
}

bool fits(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

// Stores how much each step changes from the one before. Values 100, 103, 106, 110 have steps 100,
// 3, 3, 4 and are put as 100, -97, 0, 1.
std::vector<std::uint8_t> GhostFile::encode(const GhostTrack& track) {
    std::vector<std::uint8_t> raw;
    raw.reserve(track.poses.size() * kChannels * 2);
    for (std::int32_t GhostPose::*c : kChannel) {
        // Each channel starts again from zero, so its first value goes in whole and decode needs
        // nothing from the channel before.
        std::int64_t last = 0, lastStep = 0;
        for (const GhostPose& p : track.poses) {
            const std::int64_t v = p.*c, step = v - last;
            putVarint(raw, step - lastStep);
            last = v, lastStep = step;
        }
    }
    // compressBound gives the largest size the packed data can take. compress2 then replaces it
    // with the size really used, and the buffer is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    putU32(out, kVersion);
    putU32(out, static_cast<std::uint32_t>(track.stepMicros));
    putU32(out, static_cast<std::uint32_t>(track.poses.size()));
    putU32(out, static_cast<std::uint32_t>(packed.size()));
    putU32(out, static_cast<std::uint32_t>(crc32(0, packed.data(), static_cast<uInt>(packed.size()))));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::optional<GhostTrack> GhostFile::decode(const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (bytes.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        why = "not a ghost recording";
        return std::nullopt;
    }
    if (const std::uint32_t version = getU32(bytes, 8); version != kVersion) {
        why = fmt::format("version {}, this game reads version {}", version, kVersion);
        return std::nullopt;
    }
    const std::uint32_t step = getU32(bytes, 12), count = getU32(bytes, 16), packedSize = getU32(bytes, 20);
    // From a thousand steps a second to one a second. This also rules out zero and keeps the value
    // inside the signed field it is stored in.
    if (step < 1000 || step > 1000000) {
        why = fmt::format("a step of {} microseconds", step);
        return std::nullopt;
    }
    // Must come before the buffers below, which are sized by this count: at most 120000 poses, so
    // 120000 * 6 * 5 = 3600000 bytes to unpack into.
    if (count == 0 || count > GhostTrack::kMostPoses) {
        why = fmt::format("{} poses (1 to {} are kept)", count, GhostTrack::kMostPoses);
        return std::nullopt;
    }
    // An exact match, so a file cut short and one with bytes added are both refused. The size test
    // at the top keeps the subtraction from wrapping.
    if (packedSize != bytes.size() - kHeaderBytes) {
        why = fmt::format("{} bytes of poses where the header says {}", bytes.size() - kHeaderBytes, packedSize);
        return std::nullopt;
    }
    const std::uint8_t* packed = bytes.data() + kHeaderBytes;
    if (crc32(0, packed, packedSize) != getU32(bytes, 24)) {
        why = "damaged (its checksum does not match)";
        return std::nullopt;
    }
    // Each value takes at most five bytes: that bounds what unpacking may make.
    uLongf rawSize = static_cast<uLongf>(count) * kChannels * 5;
    std::vector<std::uint8_t> raw(rawSize);
    // rawSize goes in as the room available and comes out as the bytes made. Data that would
    // unpack to more than the room is an error, not an overrun.
    if (uncompress(raw.data(), &rawSize, packed, packedSize) != Z_OK) {
        why = "damaged (its poses do not unpack)";
        return std::nullopt;
    }
    raw.resize(rawSize);

    GhostTrack track;
    track.stepMicros = static_cast<std::int32_t>(step);
    track.poses.resize(count);
    std::size_t at = 0;
    for (std::int32_t GhostPose::*c : kChannel) {
        std::int64_t last = 0, lastStep = 0;
        // Adds the differences back up: 100, -97, 0, 1 give steps 100, 3, 3, 4 and so values 100,
        // 103, 106, 110.
        for (GhostPose& p : track.poses) {
            std::int64_t d = 0;
            if (!getVarint(raw, at, d) || !fits(lastStep + d) || !fits(last + lastStep + d)) {
                why = "damaged (its poses run short or out of range)";
                return std::nullopt;
            }
            lastStep += d;
            last += lastStep;
            p.*c = static_cast<std::int32_t>(last);
        }
    }
    if (at != raw.size()) {
        why = "damaged (more poses than its header says)";
        return std::nullopt;
    }
    return track;
}

std::optional<GhostTrack> GhostFile::read(const std::filesystem::path& file, std::string& why) {
    why.clear();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) {
        why = "not a regular file";
        return std::nullopt;
    }
    // The size is tested before it is used to allocate the buffer.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMostBytes) {
        why = ec ? ec.message() : fmt::format("{} bytes, more than the {} a recording may have", size, kMostBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Also fails when the file could not be opened or has become shorter since its size was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        why = "cannot be read";
        return std::nullopt;
    }
    return decode(bytes, why);
}

bool GhostFile::write(const std::filesystem::path& file, const GhostTrack& track, std::string& why) {
    why.clear();
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, opening the temporary file
    // fails next and gives the reason.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::vector<std::uint8_t> bytes = encode(track);
    std::filesystem::path temp = file;
    // In the same folder as the target, so the rename stays on one file system and replaces the
    // old file in one step. O_TRUNC clears what an interrupted write may have left under this
    // name.
    temp += ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // One call may take only part of the bytes, or be interrupted by a signal before taking any,
    // so it goes on from `done`.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    if (!written) why = std::strerror(errno);
    // Closing can report a late write error. An earlier reason is kept, as it is nearer the cause.
    if (::close(fd) != 0 && written) why = std::strerror(errno);
    if (!why.empty()) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // Taken before the clean-up, which reuses `ec` and would overwrite the reason.
        why = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    // The rename itself reaches the disk with its folder.
    if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace yt
