// GetVersionValue: the version block is compiled in, since Linux executables carry no version resource.
#include "ZarnVersion.h"

#include <array>
#include <utility>

#include "ZarnMessages.h"
#include "ZarnTextCodec.h"
#include "ZarnVersionData.h"

namespace zarn {

std::string GetVersionValue(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBlock{{
        {"FileVersion", version::kFileVersion},
        {"ProductVersion", version::kProductVersion},
        {"ProductName", version::kProductName},
        {"LegalCopyright", version::kLegalCopyright},
        {"Comments", version::kComments},
    }};
    for (const auto& [key, value] : kBlock) {
        // The match is exact, case included, so "fileversion" finds nothing. A match leaves in
        // code page 932, while VersionBanner joins the same constants without converting them.
        if (key == name)
            return ToCp932(value);
    }
    // An unknown name gives the same empty text as an entry whose value is empty; a caller cannot
    // tell the two apart.
    return {};
}

std::string VersionBanner(std::string_view program)
{
    // program becomes a std::string first because a string_view has no + with a literal.
    return std::string(program) + " (" + messages::kApplicationTitle + ") " + std::string(version::kFileVersion) +
           "\n" + std::string(version::kLegalCopyright) + "\n" +
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace zarn
