// What the programs share at their command line: the exit statuses, whether the user reads Japanese
// (their --help is in the user's language), and what they say after bad usage.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

// Exit statuses (the BSD sysexits values for bad usage and a missing service).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // the program could not do its work (a plug-in broke, no display, ...)
inline constexpr int kExitUnreadable = 2;  // at least one input could not be read (the others were done)
inline constexpr int kExitUsage = 64;      // bad command line (EX_USAGE)
inline constexpr int kExitNoPlugins = 69;  // no dictionary plug-in in the folder (EX_UNAVAILABLE); input left unread

// Whether a locale name (as in LC_ALL, LC_MESSAGES or LANG) is a Japanese one.
bool IsJapaneseLocale(std::string_view name);
// Whether the user's language is Japanese: on Windows the user's interface language; elsewhere a ja
// locale in the first of LC_ALL, LC_MESSAGES and LANG that is set.
bool UserReadsJapanese();

// What a program writes to standard error after bad usage (UTF-8): "program: error" and, on the next
// line, where its help is.
std::string UsageErrorText(std::string_view program, std::string_view error);

}  // namespace zarn
