// A LoaderHost that writes down every call, so a test can check the exact sequence the loader produced.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ZarnLoader.h"

class RecordingHost : public zarn::LoaderHost {
public:
    std::vector<std::string> events;  // every call, in order; info lines as "line:" + text
    std::vector<std::string> lines;   // the information page as it stands
    int stepsBeforeFailure = -1;      // >= 0: StepProgress throws on the call after this many

    void BeginInfoUpdate() override { events.push_back("begin-update"); }
    void ClearInfo() override
    {
        events.push_back("clear");
        lines.clear();
    }
    void AppendInfoLine(std::string_view text) override
    {
        events.push_back("line:" + std::string(text));
        lines.emplace_back(text);
    }
    void EndInfoUpdate() override { events.push_back("end-update"); }
    void ShowProgress(int maximum) override { events.push_back("show:" + std::to_string(maximum)); }
    void StepProgress() override
    {
        if (stepsBeforeFailure == 0)
            throw std::runtime_error("progress display failed");
        if (stepsBeforeFailure > 0)
            --stepsBeforeFailure;
        events.push_back("step");
    }
    void HideProgress() override { events.push_back("hide"); }
    void SetStatusText(std::string_view text) override { events.push_back("status:" + std::string(text)); }
    void BeginBusy() override { events.push_back("busy"); }
    void EndBusy() override { events.push_back("idle"); }
};
