// A disk that fills, for tests of what a failed write does: while a FullDisk
// lives, this process's writes past a size fail as on a full disk (the
// kernel's file size limit: a write is cut short at the limit, the next one
// fails with EFBIG).
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace yt::test {

// Writes past `bytes` into any file fail; free() gives the room back.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &was_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = was_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FullDisk() {
        free();
        std::signal(SIGXFSZ, signal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void free() { ::setrlimit(RLIMIT_FSIZE, &was_); }

private:
    rlimit was_{};
    void (*signal_)(int) = nullptr;
};

}  // namespace yt::test
