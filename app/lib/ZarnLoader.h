// Filling the number dictionary from the plug-ins in the `dll` folder, and the information page's lines.
//
// The loader knows nothing of widgets: it reports to a LoaderHost, which the window, the command-line
// tool and the tests each implement. All texts handed to the host are code page 932 bytes.
#pragma once

#include <filesystem>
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
// row count, an exception from the dictionary). The message (UTF-8) names the file.
class PluginLoadError : public EZarnError {
public:
    using EZarnError::EZarnError;
};

// The plug-in file name mask of this platform: "*.so", "*.dll" or "*.dylib".
std::string_view PluginMask();

// The folder of the running executable, and the plug-in folder `dll` beside it.
std::filesystem::path ExecutableDir();
std::filesystem::path DefaultPluginDir();

// A path as UTF-8 text (on POSIX its native bytes, taken to be UTF-8).
std::string PathUtf8(const std::filesystem::path& path);
// A path as the information page shows it: PathUtf8 in code page 932.
std::string PathText(const std::filesystem::path& path);

// One value of the program's compiled-in version information ("FileVersion", "LegalCopyright",
// "Comments", "ProductVersion", "ProductName"); the empty text for any other name.
std::string GetVersionValue(std::string_view name);

// Loads one candidate library into dict: nothing happens (and false is returned) when the file does not
// exist, cannot be loaded as a library or lacks one of the six functions. Otherwise its four information
// lines go to the host, its rows into dict, and true is returned. Whatever goes wrong midway unloads the
// library, hides the progress and clears the status text before the error propagates.
bool LoadDictionaryFile(TZarnTreeArrayString& dict, LoaderHost& host, const std::filesystem::path& path);

// Rebuilds the information page and adds every plug-in of pluginDir (not its subfolders), in byte order
// of the file names, to dict. appTitle is the application title ("ZarnNorvane"). dict is not cleared
// first: a reload clears it before calling this.
void LoadDictionaries(TZarnTreeArrayString& dict, LoaderHost& host, std::string_view appTitle,
                      const std::filesystem::path& pluginDir);

}  // namespace zarn
