// What a window keeps of a dictionary load, whatever draws it: the dates of the data sets read (for the
// caution line) and how often the wait cursor has been raised. The Qt and the Win32 window each derive
// their host from it and only draw.
#pragma once

#include <string>
#include <vector>

#include "ZarnLoader.h"

namespace zarn {

class WindowLoaderHost : public LoaderHost {
public:
    // Before a load: the data sets of the last one are forgotten.
    void ForgetDataSets() { FDataSetDates.clear(); }
    // The dates of the data sets read since ForgetDataSets, in reading order.
    const std::vector<std::string>& DataSetDates() const { return FDataSetDates; }
    void DataSetRead(const DataSetInfo& info) override { FDataSetDates.push_back(info.date); }

    // Raised calls nest: the cursor changes at the first and back at the last.
    void BeginBusy() override
    {
        if (FBusy++ == 0) {
            ShowBusy(true);
        }
    }
    void EndBusy() override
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

protected:
    virtual void ShowBusy(bool busy) = 0;

private:
    std::vector<std::string> FDataSetDates;
    int FBusy = 0;
};

}  // namespace zarn
