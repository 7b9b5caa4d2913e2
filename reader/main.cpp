// zarn_tel_reader [--host=PID] [--frames=HANDLE] PLUGIN...: reads dictionary plug-ins in a process of
// their own and streams what their six functions give to the program (ZarnReaderFrames.h): on POSIX
// through what standard output was at the start, on Windows through the pipe handle --frames names. The
// programs start one reader for each plug-in of their `dll` folder, so a plug-in that crashes, hangs,
// writes past its buffers, changes the current folder, forges frames or leaves a fault behind for later
// harms its own reading only, never a user's window or another plug-in. --host names the program's
// process id: the reader ends with it (HostTie.h).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "PeCheck.h"
#else
#include "ElfCheck.h"
#endif
#include "FaultGuard.h"
#include "FrameWriter.h"
#include "GuardedText.h"
#include "HostTie.h"
#include "ZarnDynLib.h"
#include "ZarnLoader.h"
#include "ZarnReaderFrames.h"
#include "tel_abi.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>  // (after windows.h)
#endif

namespace {

using namespace zarn::reader;

// The six exports, looked up in this order; a library lacking any one is not a plug-in.
struct PluginExports {
    tel_gettel_fn gettel = nullptr;
    tel_getDate_fn getDate = nullptr;
    tel_getURL_fn getURL = nullptr;
    tel_getCount_fn getCount = nullptr;
    tel_getCareer_fn getCareer = nullptr;
    tel_getSummary_fn getSummary = nullptr;

    // The name of the first export the library lacks, or null when it has all six.
    const char* Resolve(const zarn::TZarnDynLib& lib)
    {
        if ((gettel = lib.Function<tel_gettel_fn>("gettel")) == nullptr)
            return "gettel";
        if ((getDate = lib.Function<tel_getDate_fn>("getDate")) == nullptr)
            return "getDate";
        if ((getURL = lib.Function<tel_getURL_fn>("getURL")) == nullptr)
            return "getURL";
        if ((getCount = lib.Function<tel_getCount_fn>("getCount")) == nullptr)
            return "getCount";
        if ((getCareer = lib.Function<tel_getCareer_fn>("getCareer")) == nullptr)
            return "getCareer";
        if ((getSummary = lib.Function<tel_getSummary_fn>("getSummary")) == nullptr)
            return "getSummary";
        return nullptr;
    }
};

struct ReaderArguments {
    long host = 0;                  // --host=PID
    unsigned long long frames = 0;  // --frames=HANDLE
    std::vector<std::filesystem::path> plugins;
};

// The number behind prefix when argument starts with it.
template <class Char>
bool TakeNumber(std::basic_string_view<Char> argument, std::string_view prefix, unsigned long long& value)
{
    if (argument.size() <= prefix.size() || !std::equal(prefix.begin(), prefix.end(), argument.begin()))
        return false;
    value = 0;
    for (const Char c : argument.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

// The options, then the plug-ins' paths (UTF-16 on Windows, whatever the ANSI code page). The program
// names every plug-in by its absolute path, so none can be taken for an option.
template <class Char>
void TakeArgument(ReaderArguments& out, const Char* text)
{
    const std::basic_string_view<Char> argument(text);
    unsigned long long value = 0;
    if (out.plugins.empty() && TakeNumber(argument, "--host=", value))
        out.host = static_cast<long>(value);
    else if (out.plugins.empty() && TakeNumber(argument, "--frames=", value))
        out.frames = value;
    else
        out.plugins.emplace_back(argument);
}

ReaderArguments ParseArguments(int argc, char** argv)
{
    ReaderArguments parsed;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments != nullptr && i < count; ++i)
        TakeArgument(parsed, arguments[i]);
    LocalFree(arguments);
#else
    for (int i = 1; i < argc; ++i)
        TakeArgument(parsed, argv[i]);
#endif
    return parsed;
}

bool IsLoadableFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    return SectionsWithinFile(path);
#else
    return SegmentsWithinFile(path.c_str());
#endif
}

// Tells the program why the file is no plug-in, so that it can say so.
void SendNotAPlugin(TFrameWriter& out, NotAPluginReason why, std::string_view detail)
{
    std::string payload(1, static_cast<char>(why));
    payload.append(detail.substr(0, 1024));
    out.Send(Frame::NotAPlugin, payload);
    out.Flush();
}

// The calls in the order the information page needs them; the text buffers are guarded.
void SendHeader(TFrameWriter& out, const PluginExports& fn, TGuardedText& text, std::int32_t& count)
{
    PluginHeader header;
    fn.getSummary(text.Buffer());
    header.summary = text.Text();
    fn.getURL(text.Buffer());
    header.url = text.Text();
    header.date = fn.getDate();
    header.count = count = fn.getCount();
    fn.getSummary(text.Buffer());
    header.statusSummary = text.Text();
    out.Send(Frame::Header, EncodeHeader(header));
}

void SendRows(TFrameWriter& out, const PluginExports& fn, TGuardedText& text, std::int32_t count)
{
    TGuardedText key;
    for (std::int32_t i = 0; i < count; ++i) {
        fn.getCareer(text.Buffer(), i);
        fn.gettel(key.Buffer(), i);
        out.AddRow(key.Text(), text.Text());
    }
    out.Send(Frame::End);
}

// One plug-in: N when it is none, else its header and, for a count the program accepts, its rows. The
// library stays loaded: unloading it runs its own clean-up, and a crash there would be blamed on the next.
void ReadPlugin(TFrameWriter& out, const std::filesystem::path& plugin, TGuardedText& text)
{
    std::string error;
    // A file that cannot even be opened is named for that, not as cut short.
    if (!std::ifstream(plugin, std::ios::binary)) {
        SendNotAPlugin(out, NotAPluginReason::NotALibrary, std::strerror(errno));
        return;
    }
    if (!IsLoadableFile(plugin)) {
        SendNotAPlugin(out, NotAPluginReason::Truncated, {});
        return;
    }
    zarn::TZarnDynLib lib = zarn::TZarnDynLib::Open(plugin, &error);
    if (!lib) {
        SendNotAPlugin(out, NotAPluginReason::NotALibrary, error);
        return;
    }
    PluginExports fn;
    if (const char* missing = fn.Resolve(lib)) {
        SendNotAPlugin(out, NotAPluginReason::LacksFunction, missing);
        return;
    }
    std::int32_t count = 0;
    SendHeader(out, fn, text, count);
    // The program refuses any other count after the header; there is nothing more to call then.
    if (count >= 0 && count <= zarn::kMaxPluginRows)
        SendRows(out, fn, text, count);
    out.Flush();
    lib.Release();
}

}  // namespace

// zarn_tel_reader [--host=PID] [--frames=HANDLE] PLUGIN...: the plug-ins in the order given, one after
// the other.
int main(int argc, char** argv)
{
    const ReaderArguments arguments = ParseArguments(argc, argv);
    DieWithHost(arguments.host);
    const OutputHandle stream = TakeStreamOutput(arguments.frames);
    if (arguments.plugins.empty())
        return kReaderUsageExit;
    GuardProcessGroup(stream);
    zarn::RestrictDllSearch();
    InstallFaultGuard(stream);
    TFrameWriter out(stream);
    TGuardedText text;
    for (const std::filesystem::path& plugin : arguments.plugins)
        ReadPlugin(out, plugin, text);
    // The plug-ins' own clean-up (static destructors) could only fail now: it is skipped.
    std::_Exit(0);
}
