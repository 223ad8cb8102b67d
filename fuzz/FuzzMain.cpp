// One libFuzzer target: YT_FUZZ_TARGET names the reader (see FuzzTargets.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yt::fuzz::YT_FUZZ_TARGET(data, size);
    return 0;
}
