/*
 * Turns the text of a scenario into a checked list of commands. Each line is split into tokens,
 * the first one or two tokens pick a verb, and a static table gives the argument kinds that verb
 * takes. The tokens are then checked one by one against those kinds, words going into the
 * command's args and a trailing value into its JSON text. Mistakes are gathered with their line
 * numbers over the whole text, and a single one is enough for no script to be returned. Reading
 * from a path adds only the size and file checks before the same parsing.
 */
#include "app/scenario/ScenarioScript.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>

#include "platform/core/FileReader.h"
#include "platform/services/AdTypes.h"

namespace yt {

namespace {

// What the settings store holds: a 32-bit integer (a number past it, however
// it is written, is refused rather than wrapped) or a text.
bool isSetting(const std::string& json) {
    // With exceptions off, text that does not parse gives a discarded value, which fails all three
    // type tests below and so returns false.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    // Unsigned must be tested first, because is_number_integer is true for unsigned numbers too:
    // 18446744073709551615 read as int64 would become -1 and pass. The parser stores literals
    // without a minus sign as unsigned.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    // Negative literals arrive here, so -2147483648 passes and -2147483649 does not. Numbers such
    // as 1.0 or 1e3 are parsed as floating point and fall through to the text test, which refuses
    // them.
    if (j.is_number_integer()) return j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
    return j.is_string();
}

// One piece of a line. `quoted` keeps "12" the text apart from 12 the number once the quotes are
// gone, and `start` lets a trailing value be cut from the raw line with its spacing kept.
struct Token {
    std::string text;
    bool quoted = false;
    std::size_t start = 0;  // where it begins in the line
};

// Splits a line into words, "quoted texts" and bracketed JSON values; stops at
// a comment. Returns false with `error` set for an unfinished quote or bracket.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A '#' inside a word stays part of it, so a target such as Name#2 survives while "wait 1
        // # pause" ends after the 1.
        if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) break;
        Token t;
        t.start = i;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '\\' && i + 1 < n) {
                    const char e = line[i + 1];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                t.text += line[i++];
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else if (c == '[' || c == '{') {
            // A bracketed value runs to the bracket that brings the depth back to 0, so its spaces
            // do not split it: [1, [2, 3]] is one token. The kinds of bracket are not matched
            // here; for a value argument the JSON check in parse does that. A bracket inside a
            // word, as in field[0], does not come this way.
            int depth = 0;
            // Brackets within JSON strings must not count, or ["]"] would end too early.
            bool inString = false;
            std::size_t j = i;
            for (; j < n; ++j) {
                const char d = line[j];
                if (inString) {
                    // Skips the escaped character so that \" does not end the string. This may
                    // carry j past the end of the line, hence the >= in the check after the loop.
                    if (d == '\\') ++j;
                    else if (d == '"') inString = false;
                    continue;
                }
                if (d == '"') inString = true;
                else if (d == '[' || d == '{') ++depth;
                else if ((d == ']' || d == '}') && --depth == 0) break;
            }
            if (j >= n) {
                error = "a bracket is not closed";
                return false;
            }
            t.text = line.substr(i, j + 1 - i);
            i = j + 1;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The JSON text of a value token: words such as true, 12 or null stand as they
// are; a quoted token becomes a JSON text.
// Bytes that are not UTF-8 become U+FFFD rather than stopping the script.
std::string jsonOf(const Token& t) {
    // The text "12" thus becomes a JSON string and a bare 12 stays a number. A bare word is not
    // checked here, so the caller has to test that the result is JSON.
    return t.quoted ? nlohmann::json(t.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : t.text;
}

// What a verb accepts at each position. Word takes a token quoted or not, while Text insists on
// quotes. Value may take the rest of the line, so it has to come last in a grammar, and it is
// stored in the command's value instead of its args.
enum class Arg { Word, Text, Number, Int, Value, OnOff, AdFormat, AdKind };

// An ad format as the service settings name it, or "any".
bool isAdFormat(const std::string& word) {
    if (word == "any") return true;
    // The comparison is exact, and a format missing from this list is refused in scripts even if
    // it has a key.
    for (AdFormat f : {AdFormat::Banner, AdFormat::BigBanner, AdFormat::Interstitial, AdFormat::Rewarded,
                       AdFormat::RewardedInterstitial, AdFormat::AppOpen})
        if (word == adFormatKey(f)) return true;
    return false;
}

// The arguments of one verb, in order.
struct Grammar {
    std::vector<Arg> args;
    bool optionalLast = false;  // the last argument may be left out
};

const std::map<std::string, Grammar>& grammars() {
    // Built on the first call and then shared. Keys are the verb as parse builds it: one word, or
    // two joined by a single space for those starting with expect or prefs. A new command needs an
    // entry here, or parse reports it as unknown.
    static const std::map<std::string, Grammar> g = {
        {"prefs set", {{Arg::Word, Arg::Value}}},
        {"expect pref", {{Arg::Word, Arg::Value}}},
        {"expect no-pref", {{Arg::Word}}},
        {"mode", {{Arg::Word}}},
        {"set", {{Arg::Word, Arg::Word, Arg::Value}}},
        {"service", {{Arg::Word, Arg::Value}}},
        {"frametime", {{Arg::Number}}},
        {"start", {{}}},
        {"load", {{Arg::Word}}},
        {"scenes", {{Arg::Word}}},
        {"utc", {{Arg::Word}}},
        {"wait", {{Arg::Number}}},
        {"frames", {{Arg::Int}}},
        {"press", {{Arg::Word}}},
        {"move", {{Arg::Word, Arg::Value}}},
        {"call", {{Arg::Word, Arg::Word, Arg::Value}, true}},
        {"enter", {{Arg::Word, Arg::Word}}},
        {"stay", {{Arg::Word, Arg::Word}}},
        {"focus", {{Arg::OnOff}}},
        {"lowmemory", {{}}},
        {"timescale", {{Arg::Number}}},
        {"control", {{Arg::Word, Arg::Number}}},
        {"mark", {{}}},
        {"inspector", {{Arg::Word}}},
        {"expect inspector", {{Arg::Word, Arg::Word, Arg::Word}}},
        {"expect active", {{Arg::Word}}},
        {"expect inactive", {{Arg::Word}}},
        {"expect field", {{Arg::Word, Arg::Word, Arg::Value}}},
        {"expect log", {{Arg::Text}}},
        {"expect log-contains", {{Arg::Text}}},
        {"expect no-log", {{Arg::Text}}},
        {"expect log-count", {{Arg::Text, Arg::Int}}},
        {"expect event", {{Arg::Word}}},
        {"expect no-event", {{Arg::Word}}},
        {"expect event-count", {{Arg::Word, Arg::Int}}},
        {"expect ad-request", {{Arg::AdFormat, Arg::AdKind}}},
        {"expect no-ad-request", {{Arg::AdFormat, Arg::AdKind}}},
        {"expect ad-request-count", {{Arg::AdFormat, Arg::AdKind, Arg::Int}}},
        {"expect scene", {{Arg::Word}}},
        {"expect timescale", {{Arg::Number}}},
    };
    return g;
}

// Whole-number arguments are counts (of frames, lines, events): from 0 up to
// what a 32-bit integer holds.
bool isNumber(const std::string& s, bool integer) {
    // Without this an empty text would pass, since the conversion would stop at once on the
    // terminating zero.
    if (s.empty()) return false;
    char* end = nullptr;
    if (integer) {
        // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
        // would refuse a good number.
        errno = 0;
        const long long n = std::strtoll(s.c_str(), &end, 10);
        if (errno == ERANGE || n < 0 || n > std::numeric_limits<std::int32_t>::max()) return false;
    } else {
        // Beyond a double either way (1e999, 1e-400) is refused here rather
        // than found out by the runner.
        errno = 0;
        const double d = std::strtod(s.c_str(), &end);
        // strtod also reads the words inf and nan, which isfinite turns away.
        if (errno == ERANGE || !std::isfinite(d)) return false;
    }
    // The whole token must be used up: 12x stops at the x, and 3.5 as a whole number stops at the
    // point.
    return end && *end == '\0';
}

}  // namespace

// Goes on after a bad line so that one pass reports the mistakes of the whole text. New errors are
// appended to `errors`; what the caller already had there is kept and does not affect the result.
std::optional<ScenarioScript> ScenarioScript::parse(const std::string& text, std::vector<ScriptError>& errors) {
    ScenarioScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    const std::size_t errorsBefore = errors.size();
    while (std::getline(in, line)) {
        ++number;
        std::vector<Token> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            errors.push_back({number, why});
            continue;
        }
        if (tokens.empty()) continue;

        std::string verb = tokens[0].text;
        std::size_t first = 1;
        // Only an unquoted second word joins the verb. "expect" alone, or followed by a quoted
        // text, stays "expect", which has no grammar and is reported as unknown.
        if ((verb == "expect" || verb == "prefs") && tokens.size() > 1 && !tokens[1].quoted) {
            verb += " " + tokens[1].text;
            first = 2;
        }
        auto g = grammars().find(verb);
        if (g == grammars().end()) {
            errors.push_back({number, fmt::format("unknown command '{}'", verb)});
            continue;
        }
        const Grammar& grammar = g->second;
        const std::size_t given = tokens.size() - first;
        const std::size_t wanted = grammar.args.size();
        // Testing `wanted` first keeps back() from being called on the empty list of a verb such
        // as "mark".
        const bool lastValue = wanted && grammar.args.back() == Arg::Value;
        // A trailing value may be spread over several words ("Canvas/A" stays one).
        if (given < wanted - (grammar.optionalLast ? 1 : 0) || (!lastValue && given > wanted)) {
            errors.push_back({number, fmt::format("'{}' takes {} argument{}", verb, wanted, wanted == 1 ? "" : "s")});
            continue;
        }
        ScenarioCommand cmd;
        cmd.line = number;
        cmd.verb = verb;
        cmd.source = line;
        bool ok = true;
        // Stops at the tokens given, so a "call" without its last argument leaves the command's
        // value empty. A bad argument clears `ok` but the loop continues, and later mistakes on
        // the same line are reported too.
        for (std::size_t a = 0; a < wanted && first + a < tokens.size(); ++a) {
            const Token& t = tokens[first + a];
            switch (grammar.args[a]) {
                case Arg::Word: cmd.args.push_back(t.text); break;
                case Arg::Text:
                    if (!t.quoted) {
                        errors.push_back({number, fmt::format("'{}' wants a \"quoted\" text", verb)});
                        ok = false;
                    }
                    cmd.args.push_back(t.text);
                    break;
                case Arg::Number:
                case Arg::Int:
                    if (t.quoted || !isNumber(t.text, grammar.args[a] == Arg::Int)) {
                        errors.push_back({number, fmt::format("'{}' wants {} where it found '{}'", verb,
                                                              grammar.args[a] == Arg::Int ? "a whole number of 0 or more" : "a number",
                                                              t.text)});
                        ok = false;
                    }
                    cmd.args.push_back(t.text);
                    break;
                case Arg::AdFormat:
                    if (!isAdFormat(t.text)) {
                        errors.push_back({number, fmt::format("'{}' wants an ad format (banner, bigBanner, interstitial, "
                                                              "rewarded, rewardedInterstitial, appOpen or any) where it "
                                                              "found '{}'",
                                                              verb, t.text)});
                        ok = false;
                    }
                    cmd.args.push_back(t.text);
                    break;
                case Arg::AdKind:
                    if (t.text != "personalised" && t.text != "non-personalised") {
                        errors.push_back({number, fmt::format("'{}' wants personalised or non-personalised", verb)});
                        ok = false;
                    }
                    cmd.args.push_back(t.text);
                    break;
                case Arg::OnOff:
                    if (t.text != "on" && t.text != "off") {
                        errors.push_back({number, fmt::format("'{}' wants on or off", verb)});
                        ok = false;
                    }
                    cmd.args.push_back(t.text);
                    break;
                case Arg::Value: {
                    // The rest of the line is the value.
                    std::string json = jsonOf(t);
                    if (first + a + 1 < tokens.size()) {
                        // A quoted text is complete in itself, so "a" "b" is refused here. Leaving
                        // the switch skips the JSON check, which would add a second error for the
                        // same argument.
                        if (t.quoted) {
                            errors.push_back({number, "only one value may follow"});
                            ok = false;
                            break;
                        }
                        // Taken from the raw line, so for "set A b 1 2" the text checked is "1 2",
                        // and the error shows all of it and not just the first word. A comment has
                        // to be cut off again because the raw line still holds it.
                        json = line.substr(t.start);
                        const auto hash = json.find(" #");
                        if (hash != std::string::npos) json = json.substr(0, hash);
                    }
                    if (!nlohmann::json::accept(json)) {
                        errors.push_back({number, fmt::format("'{}' is not a value (true, false, a number, a \"text\", "
                                                              "[a, list] or null)",
                                                              json)});
                        ok = false;
                    } else if (verb == "prefs set" && !isSetting(json)) {
                        errors.push_back({number, fmt::format("'{}': a setting is a 32-bit integer or a \"text\"",
                                                              FileReader::quoted(json, 100))});
                        ok = false;
                    }
                    cmd.value = json;
                    break;
                }
            }
        }
        if (ok) script.commands_.push_back(std::move(cmd));
    }
    // Compares counts because the caller's list need not have been empty at the start.
    if (errors.size() != errorsBefore) return std::nullopt;
    return script;
}

std::optional<ScenarioScript> ScenarioScript::read(const std::filesystem::path& path, std::vector<ScriptError>& errors) {
    // A folder, a device or a pipe is not a script (and /dev/zero never ends).
    std::string text, why;
    // On failure `why` holds the reader's reason, and the branch below picks the message from it.
    if (!FileReader::read(path, kMaxBytes, text, why)) {
        errors.push_back({0, !FileReader::notARegularFile(path).empty() ? "is not a script file (a folder, device or pipe)"
                             : why.starts_with("is larger")               ? why
                                                                          : "cannot be read"});
        return std::nullopt;
    }
    return parse(text, errors);
}

}  // namespace yt
