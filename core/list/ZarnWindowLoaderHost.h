// The one shape of a window's loader host: what a window keeps of a dictionary load, whatever draws it
// (the information page's lines while it is rebuilt; the dates of the data sets read, for the caution
// line; how often the wait cursor has been raised; whether the progress bar is shown), and how a load
// that failed half-way is put right. The Qt and the Win32 window each derive a host object from it that
// only draws: the Draw* functions below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ZarnLoader.h"

namespace zarn {

class WindowLoaderHost : public LoaderHost {
public:
    // Before a load: the data sets of the last one are forgotten.
    void ForgetDataSets() { FDataSetDates.clear(); }
    // The dates of the data sets read since ForgetDataSets, in reading order.
    const std::vector<std::string>& DataSetDates() const { return FDataSetDates; }
    void DataSetRead(const DataSetInfo& info) final { FDataSetDates.push_back(info.date); }

    // The information page is rebuilt here and drawn whole when its update ends.
    void BeginInfoUpdate() final
    {
        FInfoUpdating = true;
        DrawBeginInfoUpdate();
    }
    void ClearInfo() final { FInfoLines.clear(); }
    void AppendInfoLine(std::string_view cp932) final { FInfoLines.emplace_back(cp932); }
    void EndInfoUpdate() final
    {
        FInfoUpdating = false;
        DrawInfoPage(FInfoLines);
    }
    void ShowProgress(int maximum) final
    {
        DrawShowProgress(maximum);
        FProgressShown = true;
    }
    void HideProgress() final
    {
        FProgressShown = false;
        DrawHideProgress();
    }

    // The progress panel's button: the load that runs now stops at its next question (within 100 ms,
    // also while a plug-in sends nothing) with LoadCancelled. The window sees the click in PumpDuringLoad.
    void RequestCancel() { FCancelRequested = true; }
    bool CancelRequested() final
    {
        PumpDuringLoad();
        return FCancelRequested;
    }

    // Raised calls nest: the cursor changes at the first and back at the last. A load raises it first,
    // so a request to stop an earlier load is forgotten there.
    void BeginBusy() final
    {
        if (FBusy++ == 0) {
            FCancelRequested = false;
            ShowBusy(true);
        }
    }
    void EndBusy() final
    {
        if (FBusy > 0 && --FBusy == 0) {
            ShowBusy(false);
        }
    }
    bool Busy() const { return FBusy > 0; }
    // Lowers every raise still open (after a load that failed half-way).
    void EndAllBusy()
    {
        while (FBusy > 0) {
            EndBusy();
        }
    }

    // Puts right whatever a load left behind when it failed: a raised cursor, a frozen information
    // page, a progress bar still shown (with its status text). Nothing to do after a load that ended.
    void EndLoad()
    {
        EndAllBusy();
        if (FInfoUpdating) {
            EndInfoUpdate();
        }
        if (FProgressShown) {
            HideProgress();
            SetStatusText({});
        }
    }

protected:
    // The drawing of a load; the texts and the rest of LoaderHost are drawn through its own functions.
    // The information page stops drawing while it is rebuilt; then it shows these lines (code page 932),
    // draws again and shows its start.
    virtual void DrawBeginInfoUpdate() {}
    virtual void DrawInfoPage(const std::vector<std::string>& cp932Lines) = 0;
    virtual void DrawShowProgress(int maximum) = 0;
    virtual void DrawHideProgress() = 0;
    virtual void ShowBusy(bool busy) = 0;
    // While a load runs, about every 100 ms: lets the window take the click on its progress panel's
    // button (and nothing else that could start another load); nothing by default.
    virtual void PumpDuringLoad() {}

private:
    std::vector<std::string> FInfoLines;
    std::vector<std::string> FDataSetDates;
    int FBusy = 0;
    bool FInfoUpdating = false;
    bool FProgressShown = false;
    bool FCancelRequested = false;
};

// The wait cursor for a scope: raised where the scope starts, lowered however it is left. Raises nest
// (WindowLoaderHost::BeginBusy), so a command may run inside another.
class BusyScope {
public:
    explicit BusyScope(LoaderHost& host) : FHost(host) { FHost.BeginBusy(); }
    ~BusyScope() { FHost.EndBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    LoaderHost& FHost;
};

}  // namespace zarn
