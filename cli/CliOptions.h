// The command line of zarn_tel_cli.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnProgram.h"

namespace zarn::cli {

enum class Encoding { Auto, Utf8, Cp932 };

// The column mode (--csv, --tsv): records of fields instead of lines, the result appended as a field.
struct Columns {
    char delimiter = 0;                 // ',' or '\t'; 0: the line mode
    std::string fieldName;              // --field NAME (UTF-8): the phone column by the header's name
    std::size_t fieldNumber = 1;        // --field N, 1-based
    bool header = false;                // the first record is a header (implied by a field name)
    std::string columnName = "事業者";  // the header's name of the new column (UTF-8)
};

struct CliOptions {
    std::optional<std::string> dllDir;   // --dll-dir; otherwise `dll` beside the executable
    std::optional<std::string> dataSet;  // --data-set: a sub-folder of that folder; otherwise the folder itself
    Encoding input = Encoding::Auto;
    Encoding output = Encoding::Utf8;
    bool crlf = false;
    bool lenient = false;  // --lenient: find the number in a line written in other forms
    bool summary = false;  // --summary: one row per result (count, share) instead of a row per line
    bool info = false;
    bool listBlocks = false;   // --list-blocks: every key of the dictionary with its carrier and date
    bool outputNamed = false;  // --output-encoding was given (the column mode keeps the input's otherwise)
    Columns columns;
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // "-" is standard input; none at all means standard input
};

// The exit statuses are the programs' own (ZarnProgram.h): kExitFailure is a plug-in that could not be
// read (the others were used), or output that could not be written; kExitNoPlugins also a --data-set
// that names no set.
using zarn::kExitFailure;
using zarn::kExitNoPlugins;
using zarn::kExitOk;
using zarn::kExitUnreadable;
using zarn::kExitUsage;

enum class Language;

// Parses argv; on a usage error returns nothing and sets error to a one-line explanation in language
// (English unless given).
std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error);
std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error, Language language);

// The usage (--help) in the user's language: Japanese where the user's language is Japanese (on Windows
// the user's interface language; elsewhere a ja locale in LC_ALL, LC_MESSAGES or LANG), else English.
std::string_view Usage();
// Whether the user reads Japanese, as Usage decides it (ZarnProgram.h).
using zarn::UserReadsJapanese;

}  // namespace zarn::cli
