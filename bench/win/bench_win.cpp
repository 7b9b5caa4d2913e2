// Figures of the Windows window, taken with the real window and the real plug-ins beside the program:
// start-up until the dictionaries are loaded, paste and open of 100,000 and 1,000,000 lines until the
// list is current, and one typed character at the end of the lines and inside one in the middle. The
// same lines as the Qt window's benchmark (bench/qt), so the two sets of figures stand side by side.
//   bench_win.exe PLUGIN_DIR SCRATCH_DIR [MAX_LINES [no-open]]     (under Wine: scripts/bench-windows.sh)
// MAX_LINES (default 1000000) leaves out the larger list and no-open the opening of a file: under Wine
// its rich edit takes minutes over them.
#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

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

void Report(const char* what, double ms, std::size_t rows)
{
    std::printf("%-55s %10.1f ms   (%zu rows)\n", what, ms, rows);
    std::fflush(stdout);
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
    LoadLibraryExW(L"Msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    zarn::win::TForm1 form(zarn::win::TForm1Options{argv[1]});
    form.Show(SW_SHOWNORMAL);
    Pump(form);  // runs the posted first load
    Report("start-up until the dictionaries are loaded", MsSince(start), form.RowCount());

    const int maxLines = argc > 3 ? _wtoi(argv[3]) : 1000000;
    const bool open = argc <= 4 || std::wstring(argv[4]) != L"no-open";
    for (const int count : {100000, 1000000}) {
        if (count > maxLines)
            break;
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

        if (!open)
            continue;
        // Open: the same lines from a file, through the open command's path.
        const std::wstring file = std::wstring(argv[2]) + L"\\lines.txt";
        std::ofstream(file.c_str(), std::ios::binary) << NumberLines(count);
        timer = Clock::now();
        form.RichEditDD1Drop({file});
        Pump(form);
        std::snprintf(what, sizeof what, "open %d lines, list current", count);
        Report(what, MsSince(timer), form.RowCount());
    }
    return 0;
}
