// What the Windows window's tests share: the common controls and the rich edit made ready once per test
// program, and the event loop run until no message waits, with the window's shortcuts taken first as its
// own loop takes them.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "ZarnDynLib.h"
#include "ZarnWinForm.h"

namespace win_form_test {

inline void PrepareControls()
{
    zarn::RestrictDllSearch();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    zarn::LoadSystemLibrary(L"Msftedit.dll");
}

inline void Pump(zarn::win::TForm1& form)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!form.TranslateShortcut(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

}  // namespace win_form_test
