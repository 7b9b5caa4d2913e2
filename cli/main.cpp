// zarn_tel_cli: the carrier of every number of a list, from the same plug-ins and the same resolution as
// the desktop program, for scripts and for lists too large for a window.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "InputFile.h"
#include "LineProcessor.h"
#include "OutputSink.h"
#include "Terminal.h"
#include "ZarnCaution.h"
#include "ZarnDynLib.h"
#include "ZarnLoader.h"
#include "ZarnMessages.h"
#include "ZarnSummary.h"
#include "ZarnTextCodec.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

using namespace zarn::cli;

constexpr const char* kProgram = "zarn_tel_cli";

// Keeps the information page's lines and counts the plug-ins that were read; no window to update.
class CliHost : public zarn::LoaderHost {
public:
    std::vector<std::string> lines;
    std::vector<std::string> dates;  // of the data sets read completely
    int plugins = 0;

    void ClearInfo() override { lines.clear(); }
    void AppendInfoLine(std::string_view text) override { lines.emplace_back(text); }
    void ShowProgress(int) override { ++plugins; }
    void DataSetRead(const zarn::DataSetInfo& info) override { dates.push_back(info.date); }
};

void Complain(const std::string& message)
{
    WriteText(stderr, std::string(kProgram) + ": " + message + "\n");
}

int Run(const CliOptions& options)
{
    const std::filesystem::path dllDir = options.dllDir ? PathFromUtf8(*options.dllDir) : zarn::DefaultPluginDir();
    TZarnTreeArrayString dict;
    CliHost host;
    try {
        zarn::LoadDictionaries(dict, host, zarn::messages::kApplicationTitle, dllDir);
    } catch (const std::exception& error) {
        Complain("cannot read the dictionary plug-ins: " + zarn::ErrorMessage(error));
        return kExitFailure;
    }
    // Without a single plug-in every result would be empty: a script must not take that for success.
    const bool noPlugins = host.plugins == 0;
    if (noPlugins)
        Complain(zarn::DecodeCp932(zarn::NoPluginLine(dllDir)));

    OutputSink sink(1);
    const std::string_view newline = options.crlf ? "\r\n" : "\n";
    if (options.info) {
        try {
            // What the results mean closes the page, as under the window's result list.
            host.lines.emplace_back();
            host.lines.push_back(zarn::BuildCaution(host.dates, dllDir));
            for (const std::string& line : host.lines) {
                const std::string text = options.output == Encoding::Cp932 ? line : zarn::DecodeCp932(line);
                sink.Append(text.data(), text.size());
                sink.Append(newline.data(), newline.size());
            }
            sink.Flush();
        } catch (const OutputError& error) {
            Complain(std::string("cannot write the output: ") + error.what());
            return kExitFailure;
        }
        return noPlugins ? kExitNoPlugins : kExitOk;
    }
    if (noPlugins)
        return kExitNoPlugins;

    std::vector<std::string> inputs = options.files;
    if (inputs.empty())
        inputs.emplace_back("-");

    LineProcessor processor(dict, options.input, options.output, options.crlf, sink);
    processor.ShowProgress(ProgressFitsOn(1, 2));
    processor.SetReading(options.lenient ? zarn::Reading::Lenient : zarn::Reading::Exact);
    zarn::CarrierTally tally;
    if (options.summary)
        processor.CountInto(&tally);
    int status = kExitOk;
    try {
        for (const std::string& input : inputs) {
            const bool standardInput = input == "-";
            const std::string name = standardInput ? "standard input" : input;
            const int fd = standardInput ? 0 : OpenInputFile(input);
            if (fd < 0) {
                const int error = errno;
                processor.EndProgress();
                Complain("cannot open " + name + ": " + std::strerror(error));
                status = kExitUnreadable;
                continue;
            }
            const int error = processor.Process(fd, name);
            if (!standardInput)
                CloseInputFile(fd);
            if (error != 0) {
                processor.EndProgress();
                Complain(error == kUtf16WithNamedEncoding
                             ? name + " starts with a UTF-16 byte-order mark: read it with --input-encoding auto"
                             : "error reading " + name + ": " + std::strerror(error));
                status = kExitUnreadable;
            }
        }
        if (options.summary) {
            const std::string table = zarn::FormatSummaryTsv(tally.Result(), newline);
            const std::string text = options.output == Encoding::Cp932 ? table : zarn::DecodeCp932(table);
            sink.Append(text.data(), text.size());
        }
        sink.Flush();
    } catch (const OutputError& error) {
        processor.EndProgress();
        Complain(std::string("cannot write the output: ") + error.what());
        return kExitFailure;
    }
    processor.EndProgress();

    const ReplacementReport& replaced = processor.Replaced();
    if (replaced.count > 0) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "warning: %" PRIu64 " character(s) have no code page 932 form and were written as '?'"
                      " (the first on line %" PRIu64 " of ",
                      replaced.count, replaced.firstLine);
        Complain(message + replaced.firstInput + ")");
    }
    return status;
}

int Main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseCommandLine(argc, argv, error);
    if (!options) {
        Complain(error);
        WriteText(stderr, std::string("Try '") + kProgram + " --help' for more information.\n");
        return kExitUsage;
    }
    if (options->help || options->version) {
        const bool written = WriteText(stdout, options->help ? kUsage : zarn::VersionBanner(kProgram));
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
        Complain("cannot read the command line");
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
