// A running game executable (YT_GAME_EXE) for the tests that watch a whole
// process: its standard output and error on one pipe, read a line at a time;
// killed, or waited for, when the test is done with it.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace yt::test {

class Game {
public:
    // `fileSizeLimit` > 0: the child may write files up to that many bytes,
    // as on a disk with that little room (writes beyond fail with EFBIG).
    // `unprivileged`: a child of root runs as nobody, whom permissions stop.
    explicit Game(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0, bool unprivileged = false) {
        std::vector<std::string> argv = {YT_GAME_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        // A small pipe keeps the child close behind what the test has read, so
        // a kill or a lock lands about where the test means it to.
        ::fcntl(fds[0], F_SETPIPE_SZ, 4096);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            if (fileSizeLimit > 0) {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_IGN);
            }
            if (unprivileged && ::geteuid() == 0) {
                constexpr id_t kNobody = 65534;
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
            }
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Game() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The next line of output; nothing at the end of it.
    std::optional<std::string> line() {
        for (;;) {
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void kill() { ::kill(pid_, SIGKILL); }
    // Reads the output to its end and expects the game to have ended well.
    std::string playToTheEnd() {
        std::string output;
        while (const auto l = line()) output += *l + "\n";
        const int status = wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n" << output;
        return output;
    }
    // The wait status once the child has ended.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

}  // namespace yt::test
