#include "ZarnProgram.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zarn {

bool IsJapaneseLocale(std::string_view name)
{
    return name.starts_with("ja") && (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

bool UserReadsJapanese()
{
#ifdef _WIN32
    // A Japanese system: Japanese its user interface, or code page 932 its code page for programs that are
    // not Unicode.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE || GetACP() == 932;
#else
    // The first of these that is set names the language of messages, as for every program.
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    return name != nullptr && IsJapaneseLocale(name);
#endif
}

std::string UsageErrorText(std::string_view program, std::string_view error)
{
    std::string text(program);
    text += ": ";
    text += error;
    text += "\nTry '";
    text += program;
    text += " --help' for more information.\n";
    return text;
}

}  // namespace zarn
