// The Windows window's calls into the system for files, the clipboard and the registry. Free functions:
// none of them knows the window. A failure the user can cause is a zarn::UiError (ZarnError.h), the
// error base of both windows, its message built from the shared window texts.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

namespace zarn::win {

// The system's text for an error code, without its line end.
std::wstring SystemErrorText(DWORD code);
// A path as the messages quote it.
std::wstring Quoted(const std::wstring& path);

// The whole file; UiError naming the file and the system's reason when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);
// Raises, as a UiError naming path, what stands in the way of saving there (zarn::FindSaveObstacle),
// before anything is asked or written.
void CheckSaveTarget(const std::wstring& path);
// Writes bytes to path through a temporary file beside it, renamed over the target only when complete:
// a failed save leaves an existing file as it was. UiError naming the file and the cause on failure (in
// Japanese words for the common ones, zarn::SaveFailureCauseWin32).
void WriteFileReplacing(const std::wstring& path, const std::string& bytes);
// Every path of a drop, in full (no 255-character cut); the drop is finished.
std::vector<std::wstring> TakeDroppedFiles(HDROP drop);
// The file name a save proposes: today's date, YYYYMMDD.tsv (zarn::ProposedTsvFileName).
std::wstring TodayTsvName();
// The name a save of the summary proposes: YYYYMMDD_集計.tsv (zarn::ProposedSummaryFileName).
std::wstring TodaySummaryName();

// The clipboard's Unicode text (empty when it holds none), read by a thread of its own within timeLimit
// milliseconds; nullopt when it could not be had in that time: the clipboard stayed open in another
// program, or the program that holds its text never handed it over. The window is never kept waiting
// longer; a read that is still stuck ends on its own later, its text unused.
std::optional<std::wstring> ClipboardText(DWORD timeLimit);
// Puts text on the clipboard as Unicode text; UiError with the system's reason when it cannot.
void CopyToClipboard(HWND owner, const std::wstring& text);

// The lenient-reading switch remembered under the window's settings key (below HKEY_CURRENT_USER).
bool LoadLenientSetting(const std::wstring& key);
void SaveLenientSetting(const std::wstring& key, bool lenient);

}  // namespace zarn::win
