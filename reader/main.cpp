// zarn_tel_reader PLUGIN...: reads dictionary plug-ins in a process of their own and streams what their six
// functions give to standard output (ZarnReaderFrames.h). The programs start it for the plug-ins of their
// `dll` folder, so a plug-in that crashes, hangs or writes past its buffers ends this process, never a
// user's window; the program starts another for the plug-ins after that one.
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

// The plug-ins' paths from the command line (UTF-16 on Windows, whatever the ANSI code page).
std::vector<std::filesystem::path> PluginArguments(int argc, char** argv)
{
    std::vector<std::filesystem::path> paths;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments != nullptr && i < count; ++i)
        paths.emplace_back(arguments[i]);
    LocalFree(arguments);
#else
    for (int i = 1; i < argc; ++i)
        paths.emplace_back(argv[i]);
#endif
    return paths;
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

// zarn_tel_reader PLUGIN...: the plug-ins in the order given, one after the other.
int main(int argc, char** argv)
{
    const OutputHandle stream = TakeStreamOutput();
    const std::vector<std::filesystem::path> plugins = PluginArguments(argc, argv);
    if (plugins.empty())
        return kReaderUsageExit;
    zarn::RestrictDllSearch();
    InstallFaultGuard(stream);
    TFrameWriter out(stream);
    TGuardedText text;
    for (const std::filesystem::path& plugin : plugins)
        ReadPlugin(out, plugin, text);
    // The plug-ins' own clean-up (static destructors) could only fail now: it is skipped.
    std::_Exit(0);
}
