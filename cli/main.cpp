// zarn_tel_cli: the carrier of every number of a list, from the same plug-ins and the same resolution as
// the desktop program, for scripts and for lists too large for a window.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "BlockList.h"
#include "CliMessages.h"
#include "CliOptions.h"
#include "CsvProcessor.h"
#include "InputFile.h"
#include "LineProcessor.h"
#include "OutputSink.h"
#include "Terminal.h"
#include "ZarnCaution.h"
#include "ZarnCliTexts.h"
#include "ZarnDataSets.h"
#include "ZarnDynLib.h"
#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnSummary.h"
#include "ZarnTextCodec.h"
#include "ZarnVersion.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using namespace zarn::cli;

constexpr const char* kProgram = "zarn_tel_cli";
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Keeps the information page's lines and the dates of the data sets read; no window to update.
class CliHost : public zarn::LoaderHost {
public:
    std::vector<std::string> lines;
    std::vector<std::string> dates;  // of the data sets read completely
    // With --list-blocks: the dictionary being filled, and which plug-in stored each key.
    const TZarnTreeArrayString* dict = nullptr;
    BlockList blocks;

    void ClearInfo() override { lines.clear(); }
    void AppendInfoLine(std::string_view text) override { lines.emplace_back(text); }
    void DataSetRead(const zarn::DataSetInfo& info) override
    {
        dates.push_back(info.date);
        if (dict != nullptr)
            blocks.DataSetRead(*dict, info.date);
    }
};

void Complain(const std::string& message)
{
    WriteText(stderr, std::string(kProgram) + ": " + message + "\n");
}

// Text from the core (code page 932) in the output encoding.
void AppendCoreText(OutputSink& sink, const std::string& cp932, Encoding output)
{
    const std::string text = output == Encoding::Cp932 ? cp932 : zarn::DecodeCp932(cp932);
    sink.Append(text.data(), text.size());
}

// Reads the plug-ins of dllDir into dict. Like cp with one unreadable file, a plug-in that cannot be read
// is named on standard error and the tool goes on with the others (and ends with kExitFailure).
zarn::LoadReport LoadPlugins(const std::filesystem::path& dllDir, TZarnTreeArrayString& dict, zarn::LoaderHost& host)
{
    zarn::LoadReport report = zarn::LoadDictionaries(dict, host, zarn::messages::kApplicationTitle, dllDir);
    for (const zarn::PluginProblem& failed : report.failed)
        Complain(zarn::FailureMessage(failed));
    return report;
}

// Runs write(), then sends on what it wrote; a write that failed is said (after beforeComplaint, which
// ends a progress line). kExitOk, or kExitFailure when a write failed.
template <typename Write, typename BeforeComplaint>
int WriteOut(OutputSink& sink, Write write, BeforeComplaint beforeComplaint)
{
    try {
        write();
        sink.Flush();
    } catch (const OutputError& error) {
        beforeComplaint();
        Complain(CannotWriteMessage(UserLanguage(), error.what()));
        return kExitFailure;
    }
    return kExitOk;
}

// The information page, closed by what the results mean (as under the window's result list).
int WriteInfoPage(const CliOptions& options, CliHost& host, const std::filesystem::path& dllDir, OutputSink& sink)
{
    const std::string_view newline = options.crlf ? "\r\n" : "\n";
    return WriteOut(
        sink,
        [&] {
            host.lines.emplace_back();
            host.lines.push_back(zarn::BuildCaution(host.dates, dllDir));
            for (const std::string& line : host.lines) {
                AppendCoreText(sink, line, options.output);
                sink.Append(newline.data(), newline.size());
            }
        },
        [] {});
}

// What a reader gives ReadOneInput when it could not read its input and has said why itself.
constexpr int kReadFailureSaid = -2;

// One input ("-": standard input) opened and handed to read(fd, name), which gives 0 when the input was
// read, else an errno, kUtf16WithNamedEncoding or kReadFailureSaid; beforeComplaint runs before anything
// is said (a progress line ends). The exit status it asks for (kExitOk or kExitUnreadable).
template <typename Read, typename BeforeComplaint>
int ReadOneInput(const std::string& input, Read read, BeforeComplaint beforeComplaint)
{
    const bool standardInput = input == "-";
    const Language language = UserLanguage();
    const std::string name = standardInput ? StandardInputName(language) : input;
    const int fd = standardInput ? 0 : OpenInputFile(input);
    if (fd < 0) {
        const int error = errno;
        beforeComplaint();
        Complain(CannotOpenMessage(language, name, error));
        return kExitUnreadable;
    }
    // Reading the file the rows go to would read the rows again, without end: refused as cat does.
    const bool isOutput = SameRegularFile(fd, kStandardOutput);
    const int error = isOutput ? 0 : read(fd, name);
    if (!standardInput)
        CloseInputFile(fd);
    if (!isOutput && error == 0)
        return kExitOk;
    beforeComplaint();
    if (isOutput)
        Complain(InputIsOutputMessage(language, name));
    else if (error == kUtf16WithNamedEncoding)
        Complain(Utf16MarkMessage(language, name));
    else if (error != kReadFailureSaid)
        Complain(ReadErrorMessage(language, name, error));
    return kExitUnreadable;
}

// Rows for one input ("-": standard input); the exit status it asks for (kExitOk or kExitUnreadable).
int ProcessInput(const std::string& input, LineProcessor& processor)
{
    return ReadOneInput(
        input, [&](int fd, const std::string& name) { return processor.Process(fd, name); },
        [&] { processor.EndProgress(); });
}

// Characters the cp932 output had no form for: how many, and where the first was.
void WarnOfReplacements(const ReplacementReport& replaced)
{
    if (replaced.count == 0)
        return;
    Complain(ReplacementsWarning(UserLanguage(), replaced.count, replaced.firstLine, replaced.firstInput));
}

// How many more lines --lenient would resolve, for a person at a terminal; nothing when none would.
void OfferLenient(std::uint64_t lines)
{
    if (lines == 0)
        return;
    Complain(LenientOfferMessage(UserLanguage(), lines));
}

// --list-blocks: key, carrier and date, one row each, in key order.
int WriteBlockList(const CliOptions& options, const TZarnTreeArrayString& dict, CliHost& host, OutputSink& sink)
{
    const std::string_view newline = options.crlf ? "\r\n" : "\n";
    return WriteOut(
        sink,
        [&] {
            for (const BlockList::Row& row : host.blocks.Rows(dict)) {
                sink.Append(row.key.data(), row.key.size());
                sink.Put('\t');
                AppendCoreText(sink, row.carrier, options.output);
                sink.Put('\t');
                sink.Append(row.date.data(), row.date.size());
                sink.Append(newline.data(), newline.size());
            }
        },
        [] {});
}

// The column mode (--csv, --tsv): records with their results (or the summary) for every input, in
// order; the exit status.
int ProcessSpreadsheets(const CliOptions& options, const TZarnTreeArrayString& dict, OutputSink& sink)
{
    std::vector<std::string> inputs = options.files;
    if (inputs.empty())
        inputs.emplace_back("-");
    CsvProcessor::Settings settings;
    settings.columns = options.columns;
    settings.input = options.input;
    if (options.outputNamed)
        settings.output = options.output;
    settings.reading = options.lenient ? zarn::Reading::Lenient : zarn::Reading::Exact;
    settings.offerLenient = !options.lenient && IsTerminal(kStandardError);
    CsvProcessor processor(dict, settings, sink, [&](const std::string& message) {
        sink.Flush();  // what was written so far comes before the message
        Complain(message);
    });
    zarn::CarrierTally tally;
    if (options.summary)
        processor.CountInto(&tally);
    int status = kExitOk;
    // The processor says itself why an input could not be read.
    const auto read = [&](int fd, const std::string& name) {
        return processor.Process(fd, name) ? 0 : kReadFailureSaid;
    };
    const auto write = [&] {
        for (const std::string& input : inputs) {
            if (ReadOneInput(input, read, [] {}) != kExitOk)
                status = kExitUnreadable;
        }
        if (options.summary)
            AppendCoreText(sink, zarn::FormatSummaryTsv(tally.Result(), options.crlf ? "\r\n" : "\n"), options.output);
    };
    if (WriteOut(sink, write, [] {}) != kExitOk)
        return kExitFailure;
    WarnOfReplacements(processor.Replaced());
    OfferLenient(processor.LenientWouldAdd());
    return status;
}

// How many more lines the other data set would resolve, for a person at a terminal, as OfferLenient.
void OfferDataSet(std::uint64_t lines, const zarn::DataSets::Set* set)
{
    if (lines == 0 || set == nullptr)
        return;
    Complain(DataSetOfferMessage(UserLanguage(), set->folder.name, lines));
}

// --data-set named no sub-folder with plug-ins: the message names the sets there.
std::string NoDataSetText(const std::string& name, const std::filesystem::path& dllDir, const zarn::DataSets& sets)
{
    std::vector<std::string> names;
    for (const zarn::DataSets::Set& set : sets.All()) {
        if (!set.folder.name.empty())
            names.push_back(set.folder.name);
    }
    return NoDataSetMessage(UserLanguage(), name, zarn::PathUtf8(dllDir), names);
}

// Rows (or the summary) for every input, in order; the exit status.
int ProcessInputs(const CliOptions& options, const TZarnTreeArrayString& dict, const zarn::DataSets& sets,
                  OutputSink& sink)
{
    std::vector<std::string> inputs = options.files;
    if (inputs.empty())
        inputs.emplace_back("-");

    LineProcessor processor(dict, options.input, options.output, options.crlf, sink);
    processor.ShowProgress(ProgressFitsOn(kStandardOutput, 2));
    processor.SetReading(options.lenient ? zarn::Reading::Lenient : zarn::Reading::Exact);
    // Scripts read standard error too: the offer is only for a person, whose terminal it is.
    processor.OfferLenient(!options.lenient && IsTerminal(kStandardError));
    if (IsTerminal(kStandardError))
        processor.OfferOtherSet(sets.OfferedDict());
    zarn::CarrierTally tally;
    if (options.summary)
        processor.CountInto(&tally);
    int status = kExitOk;
    const auto write = [&] {
        for (const std::string& input : inputs) {
            if (ProcessInput(input, processor) != kExitOk)
                status = kExitUnreadable;
        }
        if (options.summary)
            AppendCoreText(sink, zarn::FormatSummaryTsv(tally.Result(), options.crlf ? "\r\n" : "\n"), options.output);
    };
    if (WriteOut(sink, write, [&] { processor.EndProgress(); }) != kExitOk)
        return kExitFailure;
    processor.EndProgress();
    WarnOfReplacements(processor.Replaced());
    OfferLenient(processor.LenientWouldAdd());
    OfferDataSet(processor.OtherSetWouldAdd(), sets.Offered());
    return status;
}

int Run(const CliOptions& options)
{
    const std::filesystem::path rootDir = options.dllDir ? PathFromUtf8(*options.dllDir) : zarn::DefaultPluginDir();
    zarn::DataSets sets;
    sets.Scan(rootDir);
    if (options.dataSet && !sets.Select(*options.dataSet)) {
        Complain(NoDataSetText(*options.dataSet, rootDir, sets));
        return kExitNoPlugins;
    }
    const std::filesystem::path dllDir = sets.InUse().folder.dir;
    // The other sets are read only where they speak: the page, and the offer to a person at a terminal.
    if (options.info || IsTerminal(kStandardError))
        sets.ReadOthers();
    TZarnTreeArrayString dict;
    CliHost host;
    if (options.listBlocks)
        host.dict = &dict;
    zarn::DataSetLoadHost setHost(host, sets);
    const zarn::LoadReport plugins = LoadPlugins(dllDir, dict, setHost);
    // Without a single plug-in every result would be empty: a script must not take that for success.
    const bool noPlugins = plugins.loaded == 0;
    if (noPlugins)
        Complain(zarn::DecodeCp932(zarn::NoPluginLine(dllDir)));

    OutputSink sink(kStandardOutput);
    sink.ShowOnConsole(ConsoleText::For(kStandardOutput, options.output == Encoding::Cp932));
    int status = kExitOk;
    if (options.info) {
        status = WriteInfoPage(options, host, dllDir, sink);
        if (status == kExitOk && noPlugins)
            return kExitNoPlugins;
    } else if (options.listBlocks) {
        status = WriteBlockList(options, dict, host, sink);
        if (status == kExitOk && noPlugins)
            return kExitNoPlugins;
    } else if (noPlugins) {
        return kExitNoPlugins;
    } else if (options.columns.delimiter != 0) {
        status = ProcessSpreadsheets(options, dict, sink);
    } else {
        status = ProcessInputs(options, dict, sets, sink);
    }
    // A plug-in that failed makes every result suspect, not just one input's: its status comes before
    // that of an unreadable input.
    return plugins.AnyFailed() ? kExitFailure : status;
}

int Main(int argc, char** argv)
{
    std::string error;
    const Language language = UserLanguage();
    const auto options = ParseCommandLine(argc, argv, error, language);
    if (!options) {
        Complain(error);
        WriteText(stderr, TryHelpLine(language, kProgram));
        return kExitUsage;
    }
    if (!DescriptorIsOpen(kStandardOutput)) {
        Complain(StandardOutputClosedMessage(UserLanguage()));
        return kExitFailure;
    }
    if (options->help || options->version) {
        const bool written = WriteText(stdout, options->help ? Usage() : zarn::VersionBanner(kProgram));
        return written && std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
    }
    try {
        return Run(*options);
    } catch (const std::exception& failure) {
        Complain(failure.what());
        return kExitFailure;
    }
}

}  // namespace

#ifdef _WIN32
// Windows hands a program its arguments in the ANSI code page unless it asks for the UTF-16 form:
// taken as UTF-16 and turned into UTF-8, every file name works, whatever code page 932 or UTF-8 the
// console uses. DLLs come only from the system and the program's folders, never from the current one.
int main()
{
    zarn::RestrictDllSearch();
    UseBinaryStandardStreams();
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (wide == nullptr) {
        Complain(CannotReadCommandLineMessage(UserLanguage()));
        return kExitUsage;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i)
        texts.push_back(zarn::NarrowToUtf8(wide[i]));
    LocalFree(wide);
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return Main(argc, argv.data());
}
#else
int main(int argc, char** argv)
{
    return Main(argc, argv);
}
#endif
