// ManualPage: the yuletide(6) manual page, in roff, written from the very
// option table that --help prints (CommandLine builds it), so that every
// option and command anyone adds appears in both. What the table does not
// hold, the environment and the files, is written here.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace yt {

class ManualPage {
public:
    // `date` is the page's date as the release gives it (YYYY-MM-DD), so the
    // page is the same whenever it is built.
    static std::string write(const CLI::App& app, const std::string& version, const std::string& date);

    // `text` made safe as roff running text: backslashes, a leading dot or
    // quote, and the dashes of option names (\- is the minus sign man shows).
    static std::string escape(const std::string& text);
};

}  // namespace yt
