#include "CliOptions.h"

#include <string_view>

namespace zarn::cli {

const char* const kUsage =
    "Usage: zarn_tel_cli [OPTION]... [FILE]...\n"
    "Tell the carrier of every telephone number, one number per line, of each FILE (or of standard\n"
    "input when there is no FILE or FILE is -). Writes one row per input line: the result, a TAB and the\n"
    "line as given.\n"
    "\n"
    "  --dll-dir DIR          read the dictionary plug-ins from DIR (default: dll beside this program)\n"
    "  --info                 print the information page (version, loaded data sets) and exit\n"
    "  --input-encoding ENC   auto (default), utf-8 or cp932. auto takes a file as UTF-8 when all of its\n"
    "                         bytes are valid UTF-8, otherwise as code page 932 (Shift-JIS); a UTF-8\n"
    "                         byte-order mark is dropped and does not decide. Decided per file (for a\n"
    "                         pipe: on the first 64 KiB from its first non-ASCII byte). auto reads a\n"
    "                         file that starts with a UTF-16 byte-order mark as UTF-16; utf-8 and\n"
    "                         cp932 refuse such a file (exit status 2).\n"
    "  --output-encoding ENC  utf-8 (default) or cp932\n"
    "  --crlf                 end rows with CR LF (default LF)\n"
    "  --lenient              read numbers leniently: skip text before the first digit or '+', read the\n"
    "                         digits across dashes, minus signs, long vowel marks, spaces, dots,\n"
    "                         slashes and parentheses (half- or full-width), stop at any other\n"
    "                         character, and turn +81, 0081 and 010-81 into 0 (\"+81 (0)90\" is 090);\n"
    "                         the digits then resolve like a typed line of digits. Off by default.\n"
    "  --summary              after all input, print one row per result instead of the rows: the\n"
    "                         carrier (or \"特定できません\", \"結果なし\"), a TAB, its number of lines, a\n"
    "                         TAB and its share (\"48.2%\", one decimal, rounded half up); largest first,\n"
    "                         ties: carriers in code page 932 byte order, then the two fixed texts\n"
    "  -h, --help             show this text and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "With --output-encoding cp932 --crlf the rows are byte for byte those of the desktop program's TSV\n"
    "export. CR LF, LF and a lone CR each end a line, as in the desktop program; a last line without a\n"
    "line end is a row, and nothing after a final line end is one.\n"
    "Bytes that are not valid in the input encoding become U+FFFD in UTF-8 output; characters with no\n"
    "code page 932 form become '?' in cp932 output, and a warning says how many and where the first was.\n"
    "\n"
    "Exit status: 0 done; 1 a plug-in failed while being read or the output could not be written;\n"
    "2 an input file could not be read (the other files were still done); 64 bad usage;\n"
    "69 no dictionary plug-in in the folder (nothing was read; --info still prints the page).\n";

namespace {

std::optional<Encoding> ParseEncoding(std::string_view value, bool allowAuto) {
    if (value == "utf-8" || value == "utf8" || value == "UTF-8") return Encoding::Utf8;
    if (value == "cp932" || value == "CP932" || value == "shift_jis" || value == "sjis") return Encoding::Cp932;
    if (allowAuto && value == "auto") return Encoding::Auto;
    return std::nullopt;
}

}  // namespace

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error) {
    CliOptions options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && (arg == "-h" || arg == "-V")) {
            (arg == "-h" ? options.help : options.version) = true;
            continue;
        }
        if (optionsEnded || arg == "-" || !arg.starts_with("--")) {
            if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
                error = "unknown option '" + std::string(arg) + "'";
                return std::nullopt;
            }
            options.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const bool takesValue = name == "--dll-dir" || name == "--input-encoding" || name == "--output-encoding";
        if (takesValue && !value) {
            if (i + 1 >= argc) {
                error = "option '" + std::string(name) + "' needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        } else if (!takesValue && value) {
            error = "option '" + std::string(name) + "' takes no value";
            return std::nullopt;
        }

        if (name == "--dll-dir") {
            if (value->empty()) {
                error = "option '--dll-dir' needs a folder";
                return std::nullopt;
            }
            options.dllDir = std::string(*value);
        } else if (name == "--input-encoding" || name == "--output-encoding") {
            const bool input = name == "--input-encoding";
            const auto encoding = ParseEncoding(*value, input);
            if (!encoding) {
                error = "unknown encoding '" + std::string(*value) + "' for '" + std::string(name) + "' (" +
                        (input ? "auto, utf-8 or cp932" : "utf-8 or cp932") + ")";
                return std::nullopt;
            }
            (input ? options.input : options.output) = *encoding;
        } else if (name == "--crlf") {
            options.crlf = true;
        } else if (name == "--lenient") {
            options.lenient = true;
        } else if (name == "--summary") {
            options.summary = true;
        } else if (name == "--info") {
            options.info = true;
        } else if (name == "--help") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace zarn::cli
