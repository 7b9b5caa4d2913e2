// zarn_tel_reader PLUGIN: reads one dictionary plug-in in a process of its own and streams what its six
// functions give to standard output (ZarnReaderFrames.h). The programs start it for each plug-in, so a
// plug-in that crashes, hangs or writes past its buffers ends this process, never a user's window.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ElfCheck.h"
#include "FaultGuard.h"
#include "FrameWriter.h"
#include "GuardedText.h"
#include "ZarnDynLib.h"
#include "ZarnLoader.h"
#include "ZarnReaderFrames.h"
#include "tel_abi.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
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

    bool Resolve(const zarn::TZarnDynLib& lib)
    {
        return (gettel = lib.Function<tel_gettel_fn>("gettel")) != nullptr &&
               (getDate = lib.Function<tel_getDate_fn>("getDate")) != nullptr &&
               (getURL = lib.Function<tel_getURL_fn>("getURL")) != nullptr &&
               (getCount = lib.Function<tel_getCount_fn>("getCount")) != nullptr &&
               (getCareer = lib.Function<tel_getCareer_fn>("getCareer")) != nullptr &&
               (getSummary = lib.Function<tel_getSummary_fn>("getSummary")) != nullptr;
    }
};

// The plug-in's path from the command line (UTF-16 on Windows, whatever the ANSI code page).
bool PluginArgument(int argc, char** argv, std::filesystem::path& path)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2)
        return false;
    path = arguments[1];
    LocalFree(arguments);
#else
    if (argc != 2)
        return false;
    path = argv[1];
#endif
    return true;
}

bool IsLoadableFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    (void)path;
    return true;  // Windows refuses a truncated DLL on its own
#else
    return SegmentsWithinFile(path.c_str());
#endif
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

}  // namespace

int main(int argc, char** argv)
{
    const OutputHandle stream = TakeStreamOutput();
    std::filesystem::path plugin;
    if (!PluginArgument(argc, argv, plugin))
        return kReaderUsageExit;
    zarn::RestrictDllSearch();
    InstallFaultGuard(stream);
    TFrameWriter out(stream);

    zarn::TZarnDynLib lib;
    PluginExports fn;
    if (!IsLoadableFile(plugin) || !(lib = zarn::TZarnDynLib::Open(plugin)) || !fn.Resolve(lib)) {
        out.Send(Frame::NotAPlugin);
        std::_Exit(0);
    }
    TGuardedText text;
    std::int32_t count = 0;
    SendHeader(out, fn, text, count);
    // The program refuses any other count after the header; there is nothing more to call then.
    if (count >= 0 && count <= zarn::kMaxPluginRows)
        SendRows(out, fn, text, count);
    // The plug-in's own clean-up (unloading it, static destructors) could only fail now: it is skipped.
    std::_Exit(0);
}
