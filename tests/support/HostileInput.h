// The shape of the hostile-input tests: a table of inputs for each reader of
// outside input, what the reader made of each, and the check that holds for
// every one (a clear error line or a clear refusal, never a line forged by the
// input).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace yt::test {

inline std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// `Reader` is the test's own list of readers, named by readerName(Reader).
template <class Reader>
struct HostileCase {
    Reader reader;
    std::string name;
    std::function<std::string()> input;  // built when the case runs
    bool accepted;                       // whether the reader takes the input (in a safe form)
    std::string error;                   // text an error line must contain; "" for none
};

template <class Reader>
void PrintTo(const HostileCase<Reader>& h, std::ostream* os) {
    *os << readerName(h.reader) << " " << h.name;
}

// What a reader made of an input: whether it was taken, and every error line.
struct Outcome {
    bool accepted = false;
    std::vector<std::string> errors;
};

template <class Reader>
void expectTakenSafely(const HostileCase<Reader>& h, const Outcome& out) {
    EXPECT_EQ(out.accepted, h.accepted);
    if (h.error.empty()) {
        EXPECT_THAT(out.errors, ::testing::IsEmpty());
    } else {
        EXPECT_THAT(out.errors, ::testing::Contains(::testing::HasSubstr(h.error)));
    }
    if (!h.accepted) {
        EXPECT_THAT(out.errors, ::testing::Not(::testing::IsEmpty())) << "a refusal always says why";
    }
    // Nothing from outside can start a line of its own in the log.
    for (const std::string& e : out.errors) EXPECT_EQ(e.find('\n'), std::string::npos) << e;
}

}  // namespace yt::test
