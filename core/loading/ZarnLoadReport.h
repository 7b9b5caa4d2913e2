// What a load of the plug-in folder did besides filling the dictionary: how many plug-ins were read, which
// failed and which files are no plug-in, each with its reason. Every front end says it in the words built
// here: the information page's last lines, the message a window shows and the command-line tool prints,
// and the short word in a window's status bar.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zarn {

// One file of the plug-in folder that was not read as a data set.
struct PluginProblem {
    std::filesystem::path path;
    std::string reason;  // UTF-8, the reason alone (without the file), control bytes already shown as '?'
};

struct LoadReport {
    int loaded = 0;                      // plug-ins read whole; their rows are in the dictionary
    std::vector<PluginProblem> failed;   // plug-ins that failed: nothing of theirs was kept
    std::vector<PluginProblem> skipped;  // files the mask matched that are no plug-in (a foreign library)

    bool AnyFailed() const { return !failed.empty(); }
};

// "「" path "」の読み込みに失敗しました: " reason (UTF-8), the path as messages show it.
std::string FailureMessage(const PluginProblem& failed);
// Every failed plug-in's message, one line each (UTF-8); empty when none failed.
std::string FailureMessages(const LoadReport& report);

// The lines the information page ends with (code page 932): an empty line and a heading, then the path
// and "  " reason of each file, for the plug-ins that failed and then for the files that are no plug-in.
// None when every file was read.
std::vector<std::string> ProblemLines(const LoadReport& report);

// The short word a window's status bar shows after a reload (code page 932): how many data sets were
// read and, when some failed, how many could not be (the message box names them, the page lists them).
std::string LoadWord(const LoadReport& report);

}  // namespace zarn
