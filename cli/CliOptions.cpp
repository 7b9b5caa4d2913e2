#include "CliOptions.h"

#include <getopt.h>

#include <string_view>

#include "CliMessages.h"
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
// The column mode's options and the block table.
enum : int { kCsv = 300, kTsv, kField, kHeader, kColumnName, kListBlocks };

constexpr option kLongOptions[] = {
    {"dll-dir", required_argument, nullptr, kDllDir},
    {"data-set", required_argument, nullptr, kDataSet},
    {"info", no_argument, nullptr, kInfo},
    {"input-encoding", required_argument, nullptr, kInputEncoding},
    {"output-encoding", required_argument, nullptr, kOutputEncoding},
    {"crlf", no_argument, nullptr, kCrlf},
    {"lenient", no_argument, nullptr, kLenient},
    {"summary", no_argument, nullptr, kSummary},
    {"csv", no_argument, nullptr, kCsv},
    {"tsv", no_argument, nullptr, kTsv},
    {"field", required_argument, nullptr, kField},
    {"header", no_argument, nullptr, kHeader},
    {"column-name", required_argument, nullptr, kColumnName},
    {"list-blocks", no_argument, nullptr, kListBlocks},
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
std::string UsageError(std::string_view element, int shortOption, Language language)
{
    if (!element.starts_with("--"))
        return UnknownOptionMessage(language, "-" + std::string(1, char(shortOption)));
    const option* named = NamedInFull(element);
    if (!named)
        return UnknownOptionMessage(language, element);
    const std::string name = "--" + std::string(named->name);
    return named->has_arg == no_argument ? TakesNoValueMessage(language, name) : NeedsValueMessage(language, name);
}

// --field NAME or --field N: a number (digits only, from 1) is a column's place, anything else its name.
bool ParseField(std::string_view value, Columns& columns)
{
    if (value.empty())
        return false;
    if (value.find_first_not_of("0123456789") != std::string_view::npos) {
        columns.fieldName = std::string(value);
        columns.header = true;  // a name is found in the header
        return true;
    }
    std::size_t number = 0;
    for (const char c : value) {
        if (number > 1'000'000)
            return false;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    if (number == 0)
        return false;
    columns.fieldNumber = number;
    columns.fieldName.clear();
    return true;
}

// Options that only mean something together, or that exclude each other.
bool CheckCombination(const CliOptions& options, bool columnOption, std::string& error)
{
    if (options.help || options.version)
        return true;
    const Columns& columns = options.columns;
    if (columnOption && columns.delimiter == 0) {
        error = "options '--field', '--header' and '--column-name' need '--csv' or '--tsv'";
        return false;
    }
    if (options.listBlocks && (options.info || columns.delimiter != 0 || options.summary)) {
        error = "option '--list-blocks' goes with no other of '--info', '--csv', '--tsv', '--summary'";
        return false;
    }
    if (options.listBlocks && !options.files.empty()) {
        error = "option '--list-blocks' takes no FILE: '" + options.files.front() + "'";
        return false;
    }
    return true;
}

}  // namespace

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error)
{
    return ParseCommandLine(argc, argv, error, Language::English);
}

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, std::string& error, Language language)
{
    CliOptions options;
    bool columnOption = false;  // one of the options only the column mode takes
    opterr = 0;                 // the messages below name the option the way the rest of the tool does
    optind = 0;                 // start afresh, even when called again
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
            error = UnknownOptionMessage(language, element);
            return std::nullopt;
        }
        switch (code) {
            case 1: options.files.emplace_back(optarg); break;
            case kDllDir:
                if (*optarg == '\0') {
                    error = NeedsFolderMessage(language, "--dll-dir");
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
                    error =
                        UnknownEncodingMessage(language, optarg, "--" + std::string(kLongOptions[index].name), input);
                    return std::nullopt;
                }
                (input ? options.input : options.output) = *encoding;
                options.outputNamed = options.outputNamed || !input;
                break;
            }
            case kCrlf: options.crlf = true; break;
            case kLenient: options.lenient = true; break;
            case kSummary: options.summary = true; break;
            case kInfo: options.info = true; break;
            case kListBlocks: options.listBlocks = true; break;
            case kCsv:
            case kTsv: {
                const char delimiter = code == kCsv ? ',' : '\t';
                if (options.columns.delimiter != 0 && options.columns.delimiter != delimiter) {
                    error = "options '--csv' and '--tsv' exclude each other";
                    return std::nullopt;
                }
                options.columns.delimiter = delimiter;
                break;
            }
            case kField:
                columnOption = true;
                if (!ParseField(optarg, options.columns)) {
                    error = "option '--field' needs a column name or a number from 1";
                    return std::nullopt;
                }
                break;
            case kHeader:
                columnOption = true;
                options.columns.header = true;
                break;
            case kColumnName:
                columnOption = true;
                options.columns.columnName = optarg;
                break;
            case 'h': options.help = true; break;
            case 'V': options.version = true; break;
            default:  // ':' or '?'
                error = UsageError(element, optopt, language);
                return std::nullopt;
        }
    }
    for (int i = optind; i < argc; ++i)
        options.files.emplace_back(argv[i]);  // after "--"
    if (options.info && !options.files.empty() && !options.help && !options.version) {
        // The page is all --info prints: a FILE with it is a mistake better told than ignored.
        error = InfoTakesNoFileMessage(language, options.files.front());
        return std::nullopt;
    }
    return CheckCombination(options, columnOption, error) ? std::optional(options) : std::nullopt;
}

}  // namespace zarn::cli
