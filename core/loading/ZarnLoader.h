// Filling the number dictionary from the plug-ins in the `dll` folder, and the information page's lines.
//
// The loader knows nothing of widgets: it reports to a LoaderHost, which the window, the command-line
// tool and the tests each implement. All texts handed to the host are code page 932 bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ZarnError.h"
#include "ZarnLoadReport.h"
#include "ZarnTreeArray.h"

namespace zarn {

// What the information page shows of one plug-in that was read completely (code page 932 texts).
struct DataSetInfo {
    std::string path;     // the full path as the scan reported it
    std::string summary;  // getSummary()
    std::string date;     // getDate() as "yyyy/mm/dd"
    std::string url;      // getURL()
};

class LoaderHost {
public:
    virtual ~LoaderHost() = default;

    // The information page: a bulk update brackets the rebuild; EndInfoUpdate also puts the caret at
    // the start and shows the first line.
    virtual void BeginInfoUpdate() {}
    virtual void ClearInfo() {}
    virtual void AppendInfoLine(std::string_view /*cp932*/) {}
    virtual void EndInfoUpdate() {}

    // The progress bar in status panel 0: shown with position 0 and the given maximum, advanced by one
    // per row read, hidden at the end. The host decides when a repaint is worth it.
    virtual void ShowProgress(int /*maximum*/) {}
    virtual void StepProgress() {}
    virtual void HideProgress() {}

    // Status panel 1's text, repainted at once.
    virtual void SetStatusText(std::string_view /*cp932*/) {}

    // The hourglass for the duration of the load.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}

    // One plug-in's rows are all in the dictionary (after its information lines, before the next file).
    virtual void DataSetRead(const DataSetInfo& /*info*/) {}

    // Asked about every 100 ms while a plug-in is read, also while the reader sends nothing: true ends
    // the load at once with LoadCancelled (ZarnReaderProcess.h), the plug-in being read left out. A
    // window answers from its progress panel's button (WindowLoaderHost::RequestCancel).
    virtual bool CancelRequested() { return false; }
};

// A plug-in that could be opened and had all six functions, but failed while being read: LoadDictionaryFile
// raises it (LoadDictionaries lists such a plug-in in its report instead). The message (UTF-8) names the file.
class PluginLoadError : public EZarnError {
public:
    using EZarnError::EZarnError;
};

// The most rows a plug-in may announce. Far above any number plan (six-digit blocks number at most a
// million), so only a corrupt or hostile plug-in is refused, before the window spends minutes on it.
constexpr std::int32_t kMaxPluginRows = 10'000'000;

// The plug-in file name mask of this platform: "*.so", "*.dll" or "*.dylib".
std::string_view PluginMask();

// The folder of the running executable (links followed: a program started through a symbolic link
// finds the folder of the file itself), and the plug-in folder `dll` beside it. Both are empty when the
// executable cannot be found: a relative `dll` would read plug-ins from wherever the user stands.
std::filesystem::path ExecutableDir();
std::filesystem::path DefaultPluginDir();

// A path as UTF-8 text (on POSIX its native bytes, taken to be UTF-8).
std::string PathUtf8(const std::filesystem::path& path);
// A path as messages name it: PathUtf8 with every control byte (below 0x20, and 0x7F) shown as '?', so
// a file name holding a line break can never add a line to a message or to the information page.
std::string PathShown(const std::filesystem::path& path);
// A path as the information page shows it: PathShown in code page 932.
std::string PathText(const std::filesystem::path& path);

// The one line (code page 932, Japanese and English) that says no plug-in was read from pluginDir.
std::string NoPluginLine(const std::filesystem::path& pluginDir);

// Reads one candidate library into dict. The library is never loaded into this process: the plug-in
// reader program beside the executable (zarn_tel_reader) loads it, makes the six calls and streams the
// results back, so a plug-in that crashes, hangs or writes past its text buffers ends that process only.
// Its rows are kept aside until the last one has come and checked, and only then go into dict with its
// information lines to the host, so a plug-in that fails part-way leaves nothing of its own. Control
// bytes (below 0x20, and 0x7F) in its summary, address and carrier texts become '?', and when there were
// any, a line says how many. A key longer than a line is ever read for (kLineCut bytes) can never match:
// only what still counts of it is kept (its first kLineCut + 1 bytes, no carrier), and a line says how
// many were cut. Returns false when the file does not exist, cannot be loaded as a library or lacks one
// of the six functions (nothing is said to the host then); raises PluginLoadError naming the file when it
// fails (a truncated copy included), after the progress is hidden and the status text cleared.
bool LoadDictionaryFile(TZarnTreeArrayString& dict, LoaderHost& host, const std::filesystem::path& path);

// Rebuilds the information page and fills dict, emptied first, from every plug-in of pluginDir (not its
// subfolders), in byte order of the file names, each as LoadDictionaryFile reads it. appTitle is the
// application title ("ZarnNorvane"). Whatever goes wrong with one plug-in (a crash, silence, a bad count
// or date, a broken stream, a truncated file, memory running out) costs that plug-in alone: none of its
// rows or lines stay, the others are all read, and the report names it with what happened. The page ends
// in NoPluginLine(pluginDir) when nothing was read, then in ProblemLines of the report. Raises only when
// the page itself cannot be built (a failing host outside a plug-in's reading).
LoadReport LoadDictionaries(TZarnTreeArrayString& dict, LoaderHost& host, std::string_view appTitle,
                            const std::filesystem::path& pluginDir);

}  // namespace zarn
