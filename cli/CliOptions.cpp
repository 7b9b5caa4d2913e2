#include "CliOptions.h"

#include <getopt.h>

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

std::optional<Encoding> ParseEncoding(std::string_view value, bool allowAuto)
{
    if (value == "utf-8" || value == "utf8" || value == "UTF-8")
        return Encoding::Utf8;
    if (value == "cp932" || value == "CP932" || value == "shift_jis" || value == "sjis")
        return Encoding::Cp932;
    if (allowAuto && value == "auto")
        return Encoding::Auto;
    return std::nullopt;
}

// Codes of the long options that have no short form.
enum : int { kDllDir = 256, kInputEncoding, kOutputEncoding, kCrlf, kLenient, kSummary, kInfo };

constexpr option kLongOptions[] = {
    {"dll-dir", required_argument, nullptr, kDllDir},
    {"info", no_argument, nullptr, kInfo},
    {"input-encoding", required_argument, nullptr, kInputEncoding},
    {"output-encoding", required_argument, nullptr, kOutputEncoding},
    {"crlf", no_argument, nullptr, kCrlf},
    {"lenient", no_argument, nullptr, kLenient},
    {"summary", no_argument, nullptr, kSummary},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// "-": every FILE comes back in place (code 1), so the files keep their order and POSIXLY_CORRECT
// does not end the options at the first FILE; ":": a missing value is told apart from an unknown option.
constexpr char kShortOptions[] = "-:hV";

// The long option an element names in full ("--name" or "--name=VALUE"), if any. getopt_long also takes
// any unambiguous prefix; the tool takes only full names, so that a script written against it keeps
// working when an option is added.
const option* NamedInFull(std::string_view element)
{
    if (!element.starts_with("--"))
        return nullptr;
    const std::string_view name = element.substr(2, element.find('=') - 2);
    for (const option& candidate : kLongOptions)
        if (candidate.name && name == candidate.name)
            return &candidate;
    return nullptr;
}

// Why an element getopt_long refused is wrong. Told from the element itself: getopt_long implementations
// differ in which code (':' or '?') they return for a value given to an option that takes none.
std::string UsageError(std::string_view element, int shortOption)
{
    if (!element.starts_with("--"))
        return "unknown option '-" + std::string(1, char(shortOption)) + "'";
    const option* named = NamedInFull(element);
    if (!named)
        return "unknown option '" + std::string(element) + "'";
    const std::string name = "--" + std::string(named->name);
    return "option '" + name + (named->has_arg == no_argument ? "' takes no value" : "' needs a value");
}

}  // namespace

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error)
{
    CliOptions options;
    opterr = 0;  // the messages below name the option the way the rest of the tool does
    optind = 0;  // start afresh, even when called again
    for (;;) {
        // No options are bundled with a long one and none is permuted, so a long option or a FILE is
        // always the element optind names before the call.
        const int next = optind == 0 ? 1 : optind;
        const std::string_view element = next < argc ? argv[next] : "";
        int index = -1;
        const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, &index);
        if (code == -1)
            break;
        if (index >= 0 && NamedInFull(element) != &kLongOptions[index]) {
            error = "unknown option '" + std::string(element) + "'";
            return std::nullopt;
        }
        switch (code) {
            case 1: options.files.emplace_back(optarg); break;
            case kDllDir:
                if (*optarg == '\0') {
                    error = "option '--dll-dir' needs a folder";
                    return std::nullopt;
                }
                options.dllDir = std::string(optarg);
                break;
            case kInputEncoding:
            case kOutputEncoding: {
                const bool input = code == kInputEncoding;
                const auto encoding = ParseEncoding(optarg, input);
                if (!encoding) {
                    error = std::string("unknown encoding '") + optarg + "' for '--" + kLongOptions[index].name +
                            "' (" + (input ? "auto, utf-8 or cp932" : "utf-8 or cp932") + ")";
                    return std::nullopt;
                }
                (input ? options.input : options.output) = *encoding;
                break;
            }
            case kCrlf: options.crlf = true; break;
            case kLenient: options.lenient = true; break;
            case kSummary: options.summary = true; break;
            case kInfo: options.info = true; break;
            case 'h': options.help = true; break;
            case 'V': options.version = true; break;
            default:  // ':' or '?'
                error = UsageError(element, optopt);
                return std::nullopt;
        }
    }
    for (int i = optind; i < argc; ++i)
        options.files.emplace_back(argv[i]);  // after "--"
    return options;
}

}  // namespace zarn::cli
