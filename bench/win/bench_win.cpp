// Figures of the Windows window, taken with the real window and the real plug-ins beside the program:
// start-up until the dictionaries are loaded, paste and open of 100,000 and 1,000,000 lines until the
// list is current, and one typed character at the end of the lines and inside one in the middle. The
// same lines as the Qt window's benchmark (bench/qt), so the two sets of figures stand side by side.
//   bench_win.exe PLUGIN_DIR SCRATCH_DIR [MAX_LINES [no-open|open-only]]   (under Wine: scripts/bench-windows.sh)
// MAX_LINES (default 1000000) is the larger list's length (100000 or less leaves it out: under Wine its
// rich edit takes minutes over a million lines); no-open leaves out the opening of a file, open-only does
// nothing else (MAX_LINES lines opened in a fresh window, for the open's own peak memory).
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>
#include <richedit.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "WinRichEdit.h"
#include "WinText.h"
#include "ZarnDynLib.h"
#include "ZarnWinForm.h"

namespace {

using Clock = std::chrono::steady_clock;

// Numbers over the three plug-ins' blocks, with a few lines that resolve to nothing (as bench_gui).
std::string NumberLines(int count)
{
    static const char* const prefixes[] = {"090", "080", "070", "03", "abc"};
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 15);
    char line[32];
    for (int i = 0; i < count; ++i) {
        const unsigned mix = static_cast<unsigned>(i) * 2654435761u;
        std::snprintf(line, sizeof line, "%s-%04u-%04u\n", prefixes[i % 5], (mix >> 8) % 10000, (mix >> 20) % 10000);
        text += line;
    }
    return text;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's memory: what it holds now and the most it has held (private bytes, as the task manager's
// "commit size"), in MB.
void ReportMemory(const char* after)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    std::printf("  memory after %-42s now %7.1f MB, peak %7.1f MB (working set now %7.1f, peak %7.1f)\n", after,
                counters.PrivateUsage / 1048576.0, counters.PeakPagefileUsage / 1048576.0,
                counters.WorkingSetSize / 1048576.0, counters.PeakWorkingSetSize / 1048576.0);
    std::fflush(stdout);
}

void Report(const char* what, double ms, std::size_t rows)
{
    std::printf("%-55s %10.1f ms   (%zu rows)\n", what, ms, rows);
    std::fflush(stdout);
    ReportMemory(what);
}

// The divider dragged by steps pixels at a time, as a mouse sends its moves: the longest single move
// (the window's freeze) and the release, when the editor takes its new size.
void DragDivider(zarn::win::TForm1& form, std::size_t rows)
{
    RECT editor{};
    GetWindowRect(form.Editor(), &editor);
    const int from = editor.right - editor.left + 1;
    SendMessageW(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 100));
    double longest = 0.0;
    auto whole = Clock::now();
    for (int step = 1; step <= 20; ++step) {
        const auto timer = Clock::now();
        SendMessageW(form.Handle(), WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(from + (step % 2 == 0 ? 1 : -1) * step * 4, 100));
        UpdateWindow(form.Handle());
        longest = std::max(longest, MsSince(timer));
    }
    const double moves = MsSince(whole);
    const auto timer = Clock::now();
    SendMessageW(form.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(from + 40, 100));
    UpdateWindow(form.Handle());
    std::printf("%-55s %10.1f ms   (%zu rows)\n", "divider: 20 moves of a drag, all of them", moves, rows);
    std::printf("%-55s %10.1f ms\n", "  the longest single move", longest);
    std::printf("%-55s %10.1f ms\n", "  the release (the editor takes its new size)", MsSince(timer));
    // For comparison, what each move cost while the editor was sized at every move of the drag.
    GetWindowRect(form.Editor(), &editor);
    longest = 0.0;
    whole = Clock::now();
    for (int step = 1; step <= 20; ++step) {
        const auto each = Clock::now();
        SetWindowPos(form.Editor(), nullptr, 0, 0, editor.right - editor.left + (step % 2 == 0 ? 1 : -1) * step * 4,
                     editor.bottom - editor.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateWindow(form.Handle());
        longest = std::max(longest, MsSince(each));
    }
    std::printf("%-55s %10.1f ms\n", "  as before, the editor sized at each move: 20 moves", MsSince(whole));
    std::printf("%-55s %10.1f ms\n", "  as before, the longest single move", longest);
    SetWindowPos(form.Editor(), nullptr, 0, 0, editor.right - editor.left, editor.bottom - editor.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::fflush(stdout);
}

// A bare rich edit as the window's editor is made (plain text, no word wrap), filled in the same pieces
// with the same lines: the memory that is the control's own, whatever the window does around it.
void BareRichEdit(int count)
{
    ReportMemory("start, before a bare rich edit");
    const std::wstring text = zarn::win::Utf8ToWide(NumberLines(count));
    ReportMemory("the text made (UTF-16)");
    HWND parent = CreateWindowExW(0, L"STATIC", nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 672, 292, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND editor = CreateWindowExW(WS_EX_CLIENTEDGE, MSFTEDIT_CLASS, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                      ES_AUTOHSCROLL | ES_NOHIDESEL,
                                  0, 0, 187, 200, parent, nullptr, nullptr, nullptr);
    SendMessageW(editor, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
    SendMessageW(editor, EM_SETTARGETDEVICE, 0, 1);
    SendMessageW(editor, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    const auto timer = Clock::now();
    zarn::win::AppendInPieces(editor, text);
    char what[80];
    std::snprintf(what, sizeof what, "bare rich edit: %d lines filled in pieces", count);
    std::printf("%-55s %10.1f ms\n", what, MsSince(timer));
    ReportMemory(what);
    const auto destroy = Clock::now();
    DestroyWindow(parent);
    std::printf("%-55s %10.1f ms\n", "  destroying it", MsSince(destroy));
    ReportMemory("the bare rich edit destroyed");
}

void PutOnClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
        std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

void Pump(zarn::win::TForm1& form)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!form.TranslateShortcut(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// Open: count of the same lines from a file in the scratch folder, through the open command's path.
void OpenFile(zarn::win::TForm1& form, const std::wstring& scratch, int count)
{
    const std::wstring file = scratch + L"\\lines.txt";
    std::ofstream(file.c_str(), std::ios::binary) << NumberLines(count);
    const auto timer = Clock::now();
    form.RichEditDD1Drop({file});
    Pump(form);
    char what[80];
    std::snprintf(what, sizeof what, "open %d lines, list current", count);
    Report(what, MsSince(timer), form.RowCount());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const auto start = Clock::now();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_win PLUGIN_DIR SCRATCH_DIR\n");
        return 64;
    }
    zarn::RestrictDllSearch();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    zarn::LoadSystemLibrary(L"Msftedit.dll");
    // bench_win.exe bare LINES: the rich edit alone, in a process of its own.
    if (std::wstring(argv[1]) == L"bare") {
        BareRichEdit(_wtoi(argv[2]));
        return 0;
    }
    zarn::win::TForm1 form(zarn::win::TForm1Options{argv[1]});
    form.Show(SW_SHOWNORMAL);
    Pump(form);  // runs the posted first load
    Report("start-up until the dictionaries are loaded", MsSince(start), form.RowCount());

    const int maxLines = argc > 3 ? _wtoi(argv[3]) : 1000000;
    const bool open = argc <= 4 || std::wstring(argv[4]) != L"no-open";
    if (argc > 4 && std::wstring(argv[4]) == L"open-only") {
        // The open alone in a fresh window, so the peak is the open's own and not an earlier paste's.
        OpenFile(form, argv[2], maxLines);
        return 0;
    }
    std::vector<int> counts{100000};
    if (maxLines > 100000)
        counts.push_back(maxLines);
    for (const int count : counts) {
        const std::wstring text = zarn::win::Utf8ToWide(NumberLines(count));
        char what[80];

        // Paste: the whole content replaced from the clipboard, as Ctrl+A, Ctrl+V would.
        PutOnClipboard(text);
        auto timer = Clock::now();
        SendMessageW(form.Editor(), EM_SETSEL, 0, -1);
        SendMessageW(form.Editor(), WM_PASTE, 0, 0);
        Pump(form);
        std::snprintf(what, sizeof what, "paste %d lines, list current", count);
        Report(what, MsSince(timer), form.RowCount());

        timer = Clock::now();
        form.RichEdit1Change();
        std::snprintf(what, sizeof what, "  of which the list's rebuild alone (%d rows)", count);
        Report(what, MsSince(timer), form.RowCount());

        // One character typed at the end.
        SetFocus(form.Editor());
        SendMessageW(form.Editor(), EM_SETSEL, -1, -1);
        timer = Clock::now();
        SendMessageW(form.Editor(), WM_CHAR, L'5', 0);
        Pump(form);
        std::snprintf(what, sizeof what, "one typed character in %d lines, list current", count);
        Report(what, MsSince(timer), form.RowCount());

        // One character typed inside a line in the middle: the list keeps its length.
        const LRESULT middle = SendMessageW(form.Editor(), EM_LINEINDEX, count / 2, 0) + 2;
        SendMessageW(form.Editor(), EM_SETSEL, middle, middle);
        timer = Clock::now();
        SendMessageW(form.Editor(), WM_CHAR, L'5', 0);
        Pump(form);
        std::snprintf(what, sizeof what, "one typed character in the middle of %d lines", count);
        Report(what, MsSince(timer), form.RowCount());
        DragDivider(form, form.RowCount());

        if (!open)
            continue;
        OpenFile(form, argv[2], count);
    }
    return 0;
}
