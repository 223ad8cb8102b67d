// yuletide-manual: writes the manual page of yuletide from its option table,
// for the build to install (packaging/CMakeLists.txt).
//
//   yuletide-manual OUTPUT DATE    DATE as YYYY-MM-DD, the release's
#include <cstdio>
#include <fstream>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: yuletide-manual OUTPUT DATE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << yt::CommandLine::manualPage(argv[2]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "yuletide-manual: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
