// The command line of zarn_tel_cli.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::cli {

enum class Encoding { Auto, Utf8, Cp932 };

struct CliOptions {
    std::optional<std::string> dllDir;   // --dll-dir; otherwise `dll` beside the executable
    std::optional<std::string> dataSet;  // --data-set: a sub-folder of that folder; otherwise the folder itself
    Encoding input = Encoding::Auto;
    Encoding output = Encoding::Utf8;
    bool crlf = false;
    bool lenient = false;  // --lenient: find the number in a line written in other forms
    bool summary = false;  // --summary: one row per result (count, share) instead of a row per line
    bool info = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // "-" is standard input; none at all means standard input
};

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // a plug-in broke while being read, or output could not be written
inline constexpr int kExitUnreadable = 2;  // at least one input could not be read (the others were done)
inline constexpr int kExitUsage = 64;      // bad command line (EX_USAGE)
inline constexpr int kExitNoPlugins = 69;  // no dictionary plug-in in the folder, or no such data set
                                           // (EX_UNAVAILABLE); input left unread

// Parses argv; on a usage error returns nothing and sets error to a one-line explanation.
std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error);

// The usage (--help) in the user's language: Japanese where the user's language is Japanese (on Windows
// the user's interface language; elsewhere a ja locale in LC_ALL, LC_MESSAGES or LANG), else English.
std::string_view Usage();
// Whether the user's language is Japanese, as Usage decides it.
bool UserReadsJapanese();
// Whether a locale name (as in LC_ALL, LC_MESSAGES or LANG) is a Japanese one.
bool IsJapaneseLocale(std::string_view name);

}  // namespace zarn::cli
