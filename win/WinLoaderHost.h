// The Windows window's side of a dictionary load: the information page (a rich edit), the progress bar
// in status panel 0, the text in status panel 1, and the wait cursor. It only draws; what a load keeps
// and how a failed one is put right is zarn::WindowLoaderHost's. The window owns one and hands it to
// its session. While a load runs, the progress panel's cancel button (and Esc, and closing the window)
// can stop it: PumpDuringLoad lets only that and painting through.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnWindowLoaderHost.h"

namespace zarn::win {

class WinLoaderHost : public zarn::WindowLoaderHost {
public:
    // The cancel button's control id (and the id of the status bar's subclass that takes its click).
    static constexpr int kCancelId = 27;

    // showCurrentPage shows the page the tab control has selected again: turning drawing back on shows
    // the information page's control whatever page is in front.
    // statusTextChanged sizes the status bar's panels again: the loader's panel takes room only while
    // it has a text.
    WinLoaderHost(std::function<void()> showCurrentPage, std::function<void()> statusTextChanged)
        : FShowCurrentPage(std::move(showCurrentPage)), FStatusTextChanged(std::move(statusTextChanged))
    {}

    // The controls it draws on, once the window has made them; cancel is the button beside the
    // progress bar in the status bar (its child).
    void Attach(HWND info, HWND progress, HWND cancel, HWND statusBar);
    // A load runs: the window takes a close as a request to stop it.
    bool Loading() const { return FLoading; }

    void SetStatusText(std::string_view cp932) override;
    // Painted at most every 40 ms and at the end: the bar advances visibly, and a repaint per row does
    // not slow the load down.
    void StepProgress() override;

protected:
    void ShowBusy(bool busy) override;
    void DrawShowProgress(int maximum) override;
    void DrawHideProgress() override;
    void DrawBeginInfoUpdate() override;
    void DrawInfoPage(const std::vector<std::string>& cp932Lines) override;
    void PumpDuringLoad() override;

private:
    std::function<void()> FShowCurrentPage;
    std::function<void()> FStatusTextChanged;
    HWND FInfo = nullptr;
    HWND FProgress = nullptr;
    HWND FCancel = nullptr;
    HWND FStatusBar = nullptr;
    bool FLoading = false;
    int FProgressMax = 0;
    int FProgressPos = 0;
    ULONGLONG FProgressPainted = 0;  // when the bar was last painted
};

}  // namespace zarn::win
