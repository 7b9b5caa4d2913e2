// Where a save of results may go, and why one failed, in the user's words: the checks made before
// anything is written (so the question about characters Shift-JIS cannot hold never comes before a save
// that cannot succeed) and the Japanese causes of the common failures. Both windows use them; each
// names the folder and the file in its own form of the path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// What stands in the way of writing file, whose folder is folder (both absolute).
enum class SaveObstacle { None, FolderMissing, ReadOnlyFileSystem, FolderNotWritable, FileNotWritable };

// The first obstacle: the folder does not exist (or is no folder), is on a read-only file system, does
// not take new files (the file is written beside its target and renamed over it), or the file exists
// and may not be written.
SaveObstacle FindSaveObstacle(const std::filesystem::path& folder, const std::filesystem::path& file);

// The obstacle in words (UTF-8), naming folderName or fileName: "保存先のフォルダ「folder」がありません。"
// and the like; empty for SaveObstacle::None.
std::string SaveObstacleText(SaveObstacle obstacle, std::string_view folderName, std::string_view fileName);

// The cause of a failed save (UTF-8): Japanese words for a missing folder, a lack of permission, a full
// disk and a read-only file system; for any other error the system's own text (osText) in brackets.
// errnum is an errno value; the Windows form takes a GetLastError code.
std::string SaveFailureCause(int errnum, std::string_view osText);
#ifdef _WIN32
std::string SaveFailureCauseWin32(unsigned long error, std::string_view osText);
#endif

}  // namespace zarn
