/*
 * Turns a CLI11 option table into roff text. `write` goes through it section by section: synopsis,
 * description, the program's own options, each command with its options and footer, then exit
 * status, environment and files. Text taken from the table passes through `escape`, while the roff
 * requests and the two fixed blocks go out as they are. The table is only read, and it need not
 * have parsed anything.
 */
#include "app/ManualPage.h"

#include <cctype>
#include <sstream>

#include <CLI/CLI.hpp>  // for: walking the option table

namespace yt {

namespace {

// A positional's name as --help shows it (SCRIPT, FILE), before any check's words.
std::string argumentName(const CLI::Option& o) {
    // CLI11 puts a check's words after a colon, so FILE:CHECK is cut to FILE. Without a colon find
    // gives npos, and substr keeps the whole text.
    const std::string type = o.get_type_name();
    return type.empty() ? o.get_name(true) : type.substr(0, type.find(':'));
}

// The options of `app` itself (not of its subcommands), as one .TP each.
void writeOptions(std::ostringstream& out, const CLI::App& app) {
    for (const CLI::Option* o : app.get_options()) {
        std::string names;
        const auto add = [&](const std::string& name) {
            names += (names.empty() ? "\\fB" : ", \\fB") + ManualPage::escape(name) + "\\fR";
        };
        for (const std::string& s : o->get_snames()) add("-" + s);
        for (const std::string& l : o->get_lnames()) add("--" + l);
        // The `script` positional has no dashed names and becomes SCRIPT in italics; --size
        // becomes its bold name followed by WxH in italics.
        if (names.empty()) names = "\\fI" + ManualPage::escape(argumentName(*o)) + "\\fR";  // a positional
        else if (!o->get_type_name().empty()) names += " \\fI" + ManualPage::escape(o->get_type_name()) + "\\fR";
        out << ".TP\n" << names << "\n" << ManualPage::escape(o->get_description()) << "\n";
    }
}

// Each argument brings its own leading space, so the result can follow the options directly.
// Brackets mark what may be left out and dots what may be repeated: `run` gives SCRIPT..., the
// program itself [SCRIPT], since expected(0, 1) caps it at one.
std::string synopsisArguments(const CLI::App& app) {
    std::string line;
    for (const CLI::Option* o : app.get_options())
        if (o->get_positional()) {
            const std::string name = "\\fI" + ManualPage::escape(argumentName(*o)) + "\\fR";
            line += o->get_required() ? " " + name : " [" + name + "]";
            if (o->get_items_expected_max() > 1) line += "...";
        }
    return line;
}

// Goes out without `escape`, so the dashes of option names carry their backslashes here. It has to
// end with a line break, because .SH FILES follows directly and roff knows a request only at the
// start of a line.
constexpr const char* kEnvironment = R"(.TP
.B XDG_DATA_HOME
The saved progress, the player's settings, the consent answer and the
analytics event log are kept in \fI$XDG_DATA_HOME/yuletide\fR; unset or
empty, \fI$HOME/.local/share\fR stands for it.
.TP
.B XDG_CACHE_HOME
The last fetched remote configuration is cached in
\fI$XDG_CACHE_HOME/yuletide\fR; unset or empty, \fI$HOME/.cache\fR stands
for it.
.PP
A relative path in either is ignored, as the XDG base-directory
convention wants, with a line on standard error. With neither the XDG
variable nor \fBHOME\fR, the game says so and exits with status 2, unless
\fB\-\-data\-dir\fR names a folder.
.TP
.B HOME
The user's home folder, for the defaults above.
.TP
.B YULETIDE_CONTENT
The game's content folder, when \fB\-\-content\fR is not given.
.TP
.BR DISPLAY ", " WAYLAND_DISPLAY
Without either, the game cannot open a window, and the built-in player plays
a level headless instead.
)";

constexpr const char* kFiles = R"(.TP
.I /usr/share/games/yuletide
The game's content: scenes, models, sounds and the stand-in services'
configuration.
.TP
.I $XDG_DATA_HOME/yuletide/settings.db
Saved progress and settings (SQLite).
.TP
.I $XDG_DATA_HOME/yuletide/consent.json
The player's answer to the consent form.
.TP
.I $XDG_DATA_HOME/yuletide/analytics.jsonl
The analytics event log, one JSON object a line.
.TP
.I $XDG_CACHE_HOME/yuletide/remote-config.json
The remote configuration last fetched; it may be removed at any time.
)";

}  // namespace

// Carries inOptionName from one character to the next. In "--data-dir DIR" all three dashes become
// \-, and the space ends the name; in "self-contained" the dash follows a letter outside an option
// name and stays plain. A dot or quote that starts a line gets \& before it, so ".jsonl" becomes
// "\&.jsonl".
std::string ManualPage::escape(const std::string& text) {
    std::string out;
    bool inOptionName = false;  // from a dash that starts a word to the end of the word
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool wordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
        const bool beforeName = i + 1 < text.size() && (std::isalnum(static_cast<unsigned char>(text[i + 1])) ||
                                                         text[i + 1] == '-');
        if (c == '-' && wordStart && beforeName) inOptionName = true;
        else if (c != '-' && c != '_' && !std::isalnum(static_cast<unsigned char>(c))) inOptionName = false;
        if (c == '\\') out += "\\e";
        else if (c == '-' && inOptionName) out += "\\-";
        else out += c;
        // A line of running text must not start as a request.
        if ((c == '.' || c == '\'') && (i == 0 || text[i - 1] == '\n')) out.insert(out.size() - 1, "\\&");
    }
    return out;
}

std::string ManualPage::write(const CLI::App& app, const std::string& version, const std::string& date) {
    std::ostringstream out;
    out << ".\\\" The manual page of yuletide, written by the game's build from its option table.\n"
        << ".TH YULETIDE 6 \"" << date << "\" \"yuletide " << version << "\" \"Games\"\n"
        << ".SH NAME\nyuletide \\- Christmas driving and flying game\n"
        << ".SH SYNOPSIS\n.B yuletide\n[\\fIOPTIONS\\fR]" << synopsisArguments(app) << "\n";
    // The filter makes CLI11 list all commands of the table; without one it would give only parsed
    // commands, and none has been parsed here.
    const std::vector<const CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
    for (const CLI::App* c : commands)
        out << ".br\n.B yuletide\n[\\fIOPTIONS\\fR] \\fB" << escape(c->get_name()) << "\\fR [\\fICOMMAND-OPTIONS\\fR]"
            << synopsisArguments(*c) << "\n";
    out << ".SH DESCRIPTION\n" << escape(app.get_description()) << "\n"
        << ".PP\nOptions are taken in any order, before or after the command; every command has \\fB\\-\\-help\\fR.\n"
        << ".SH OPTIONS\n";
    writeOptions(out, app);
    if (!commands.empty()) out << ".SH COMMANDS\n";
    for (const CLI::App* c : commands) {
        out << ".SS " << escape(c->get_name()) << "\n" << escape(c->get_description()) << "\n";
        writeOptions(out, *c);
        if (!c->get_footer().empty()) out << ".PP\n" << escape(c->get_footer()) << "\n";
    }
    // The footer of --help says "exit status: ..."; under its own heading the words go.
    std::string exitStatus = app.get_footer();
    if (exitStatus.rfind("exit status: ", 0) == 0) exitStatus = exitStatus.substr(13);
    // Matters for a text that starts with a letter; the present footer starts with 0 once its 13
    // leading characters are cut, and toupper leaves a digit alone.
    if (!exitStatus.empty()) exitStatus[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(exitStatus[0])));
    out << ".SH EXIT STATUS\n" << escape(exitStatus) << "\n"
        << ".SH ENVIRONMENT\n" << kEnvironment << ".SH FILES\n" << kFiles;
    return out.str();
}

}  // namespace yt
