/*
 * Checks a save's target before anything is written, and puts obstacles and error codes into
 * words. FindSaveObstacle goes from the folder to the file and stops at the first check that
 * fails; the volume, folder and file checks it calls have one form for Windows and one for POSIX
 * systems. SaveFailureCause and its Windows counterpart sort their own error numbers into the same
 * Cause values, which CauseText words, so a full disk reads the same from either. Nothing is kept
 * between calls.
 */
#include "ZarnSaveTarget.h"

#include <cerrno>
#include <system_error>

#include "ZarnError.h"
#include "ZarnWindowTexts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace zarn {
namespace {

namespace texts = window_texts;

enum class Cause { FolderMissing, NoPermission, DiskFull, ReadOnlyFileSystem, Other };

std::string CauseText(Cause cause, std::string_view osText)
{
    switch (cause) {
        case Cause::FolderMissing: return texts::kFolderMissing;
        case Cause::NoPermission: return texts::kNoWritePermission;
        case Cause::DiskFull: return texts::kDiskFull;
        case Cause::ReadOnlyFileSystem: return texts::kReadOnlyFileSystem;
        case Cause::Other: break;
    }
    return "(" + std::string(osText) + ")";
}

#ifdef _WIN32
bool OnReadOnlyVolume(const std::filesystem::path& folder)
{
    wchar_t volume[MAX_PATH + 1] = {};
    DWORD flags = 0;
    // A query that fails ends the chain with false, so an unknown volume counts as writable and
    // the later checks still run; flags is read only after the call that fills it has succeeded.
    return GetVolumePathNameW(folder.c_str(), volume, MAX_PATH + 1) &&
           GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// Windows has no access(): a file created in the folder and deleted at once shows that it takes new ones.
bool FolderTakesNewFiles(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / L".zarn-save-probe";
    // CREATE_NEW fails when the name is already there, so an existing file is neither opened nor
    // deleted; FILE_FLAG_DELETE_ON_CLOSE makes CloseHandle below remove the probe.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    return GetLastError() != ERROR_ACCESS_DENIED;  // anything else is for the save itself to report
}

bool FileWritable(const std::filesystem::path& file)
{
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // When the attributes cannot be read, the call returns INVALID_FILE_ATTRIBUTES, which has all
    // bits set, so the directory test makes the answer true.
    return (attributes & FILE_ATTRIBUTE_READONLY) == 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
#else
bool OnReadOnlyVolume(const std::filesystem::path& folder)
{
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

bool FolderTakesNewFiles(const std::filesystem::path& folder)
{
    // A new entry in a directory takes both write and search permission, hence X_OK beside W_OK.
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool FileWritable(const std::filesystem::path& file)
{
    return access(file.c_str(), W_OK) == 0;
}
#endif

}  // namespace

SaveObstacle FindSaveObstacle(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    std::error_code ec;
    // The error_code form does not throw; a folder that cannot be examined gives false and is
    // reported as missing.
    if (!std::filesystem::is_directory(folder, ec)) {
        return SaveObstacle::FolderMissing;
    }
    // Has to come before the folder check: access() with W_OK also fails on a read-only file
    // system, and the user would be told of a lack of permission instead.
    if (OnReadOnlyVolume(folder)) {
        return SaveObstacle::ReadOnlyFileSystem;
    }
    if (!FolderTakesNewFiles(folder)) {
        return SaveObstacle::FolderNotWritable;
    }
    // A file that does not exist yet is no obstacle, so its permission is asked for only once it
    // is known to be there.
    if (std::filesystem::exists(file, ec) && !FileWritable(file)) {
        return SaveObstacle::FileNotWritable;
    }
    return SaveObstacle::None;
}

std::string SaveObstacleText(SaveObstacle obstacle, std::string_view folderName, std::string_view fileName)
{
    switch (obstacle) {
        case SaveObstacle::None: break;
        case SaveObstacle::FolderMissing:
            return texts::kTargetFolder + QuotedMessage(folderName, texts::kFolderMissingTail);
        case SaveObstacle::ReadOnlyFileSystem:
            return texts::kTargetFolder + QuotedMessage(folderName, texts::kReadOnlyFileSystemTail);
        case SaveObstacle::FolderNotWritable:
            return texts::kTargetFolder + QuotedMessage(folderName, texts::kNoWritePermissionTail);
        case SaveObstacle::FileNotWritable: return QuotedMessage(fileName, texts::kNoWritePermissionTail);
    }
    return {};
}

std::string SaveFailureCause(int errnum, std::string_view osText)
{
    switch (errnum) {
        case ENOENT:
        case ENOTDIR: return CauseText(Cause::FolderMissing, osText);
        case EACCES:
        case EPERM: return CauseText(Cause::NoPermission, osText);
        case ENOSPC:
#ifdef EDQUOT
        // A used-up quota is told as a full disk; the guard is needed because not every platform
        // defines EDQUOT.
        case EDQUOT:
#endif
            return CauseText(Cause::DiskFull, osText);
        case EROFS: return CauseText(Cause::ReadOnlyFileSystem, osText);
        default: return CauseText(Cause::Other, osText);
    }
}

#ifdef _WIN32
std::string SaveFailureCauseWin32(unsigned long error, std::string_view osText)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE: return CauseText(Cause::FolderMissing, osText);
        case ERROR_ACCESS_DENIED: return CauseText(Cause::NoPermission, osText);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return CauseText(Cause::DiskFull, osText);
        case ERROR_WRITE_PROTECT: return CauseText(Cause::ReadOnlyFileSystem, osText);
        default: return CauseText(Cause::Other, osText);
    }
}
#endif

}  // namespace zarn
