// zarn_tel.exe: the Windows window. Entry: restrict where DLLs come from, initialise the common
// controls and the rich edit, set the title, create the window, run the event loop until it closes.
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "WinText.h"
#include "ZarnDynLib.h"
#include "ZarnMessages.h"
#include "ZarnWinForm.h"
#include "ZarnWindowTexts.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // DLLs the program and its plug-ins depend on come from the system folder and the program's own
    // folder only: never from the current folder or beside an opened list.
    zarn::RestrictDllSearch();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES |
                                                       ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    if (zarn::LoadSystemLibrary(L"Msftedit.dll") == nullptr) {
        MessageBoxW(nullptr, zarn::win::WideText(zarn::window_texts::kRichEditMissing),
                    zarn::win::WideText(zarn::messages::kApplicationTitle), MB_OK | MB_ICONERROR);
        return 1;
    }
    try {
        zarn::win::TForm1 form;
        form.Show(showCommand);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (form.TranslateShortcut(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return static_cast<int>(msg.wParam);
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, zarn::win::Utf8ToWide(zarn::ErrorMessage(error)).c_str(),
                    zarn::win::WideText(zarn::messages::kApplicationTitle), MB_OK | MB_ICONERROR);
        return 1;
    }
}
