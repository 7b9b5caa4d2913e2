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
};

// A plug-in that could be opened and had all six functions, but failed while being read (a negative
// or too large row count, memory running out, an exception from the dictionary). The message (UTF-8)
// names the file.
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
// A path as the information page shows it: PathUtf8 in code page 932.
std::string PathText(const std::filesystem::path& path);

// The one line (code page 932, Japanese and English) that says no plug-in was read from pluginDir.
std::string NoPluginLine(const std::filesystem::path& pluginDir);

// Reads one candidate library into dict. The library is never loaded into this process: the plug-in
// reader program beside the executable (zarn_tel_reader) loads it, makes the six calls and streams the
// results back, so a plug-in that crashes, hangs or writes past its text buffers ends that process only.
// Nothing happens (and false is returned) when the file does not exist, cannot be loaded as a library
// (a truncated copy included) or lacks one of the six functions. Otherwise its four information lines go
// to the host, its rows into dict, and true is returned. Control bytes (below 0x20, and 0x7F) in its
// summary, address and carrier texts become '?', and when there were any, a fifth line says how many.
// Whatever goes wrong midway ends the reader, hides the progress and clears the status text before the
// error propagates as a PluginLoadError naming the file; running out of memory becomes one that says so.
bool LoadDictionaryFile(TZarnTreeArrayString& dict, LoaderHost& host, const std::filesystem::path& path);

// Rebuilds the information page and adds every plug-in of pluginDir (not its subfolders), in byte order
// of the file names, to dict. appTitle is the application title ("ZarnNorvane"). dict is not cleared
// first: a reload clears it before calling this. Returns the number of plug-ins read; with none, the page
// ends in NoPluginLine(pluginDir) rather than looking like a load that found nothing to say. A plug-in
// that took the reader down (or that the reader could not be started for) does not stop the scan: once
// every other plug-in is in, a PluginLoadError names each such file on a line of its own. Any other
// failure of a plug-in stops the scan there.
int LoadDictionaries(TZarnTreeArrayString& dict, LoaderHost& host, std::string_view appTitle,
                     const std::filesystem::path& pluginDir);

}  // namespace zarn
