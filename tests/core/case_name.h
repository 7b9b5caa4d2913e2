// A test-case name made from a case's description, so a parameterised test's output says what each case
// checks: "hyphens removed, then shortened" becomes HyphensRemovedThenShortened (Google Test allows only
// letters, digits and underscores in a name; a plus sign is spelt out).
#pragma once

#include <cctype>
#include <string>

inline std::string CaseName(const char* what)
{
    std::string name;
    bool wordStart = true;
    for (const char* p = what; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '+') {  // "+81" and "0081" are different cases
            name += "Plus";
            wordStart = true;
            continue;
        }
        if (std::isalnum(c) == 0) {
            wordStart = true;
            continue;
        }
        name += static_cast<char>(wordStart ? std::toupper(c) : c);
        wordStart = false;
    }
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P over cases that carry a `what`.
struct NameFromWhat {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(info.param.what);
    }
};
