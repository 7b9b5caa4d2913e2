#include "CliOptions.h"

#include <getopt.h>

#include <string_view>

#include "ZarnCliTexts.h"

namespace zarn::cli {

std::string_view Usage()
{
    return UserReadsJapanese() ? cli_texts::kUsageJapanese : cli_texts::kUsageEnglish;
}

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
enum : int { kDllDir = 256, kDataSet, kInputEncoding, kOutputEncoding, kCrlf, kLenient, kSummary, kInfo };

constexpr option kLongOptions[] = {
    {"dll-dir", required_argument, nullptr, kDllDir},
    {"data-set", required_argument, nullptr, kDataSet},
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
            case kDataSet:
                if (*optarg == '\0') {
                    error = "option '--data-set' needs the name of a data set";
                    return std::nullopt;
                }
                options.dataSet = std::string(optarg);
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
    if (options.info && !options.files.empty() && !options.help && !options.version) {
        // The page is all --info prints: a FILE with it is a mistake better told than ignored.
        error = "option '--info' takes no FILE: '" + options.files.front() + "'";
        return std::nullopt;
    }
    return options;
}

}  // namespace zarn::cli
