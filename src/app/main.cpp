// yuletide: the game's executable.
//
// Reads like the loop of any game: parse the command line, set up, run, shut
// down. For now only the runtime exists, so there is nothing to play yet: the
// executable reports its version and usage.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/Version.h"

namespace {

constexpr const char* kUsage =
    "usage: yuletide [--help] [--version]\n"
    "\n"
    "Yuletide, a Christmas driving and flying game.\n"
    "\n"
    "options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "exit status: 0 on success, 2 for bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("yuletide %s\n", YULETIDE_VERSION);
            return 0;
        }
        std::fprintf(stderr, "yuletide: unknown argument '%s' (see yuletide --help)\n", argv[i]);
        return 2;
    }
    std::printf("yuletide %s: the game runtime is in place; the playable game is not built yet.\n", YULETIDE_VERSION);
    return 0;
}
