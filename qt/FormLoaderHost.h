// The window's side of a dictionary load: the information page, the progress bar and the text in the
// status bar, and the wait cursor. The window owns one and hands it to the loader.
#pragma once

#include <string_view>

#include "ZarnWindowLoaderHost.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;

class TFormLoaderHost : public zarn::WindowLoaderHost {
public:
    TFormLoaderHost(QPlainTextEdit* info, QProgressBar* progress, QLabel* statusText, QStatusBar* statusBar);

    // Puts right whatever a load left behind when it failed: a raised cursor, a frozen page, a visible
    // progress bar.
    void EndLoad();

    void BeginInfoUpdate() override;
    void ClearInfo() override;
    void AppendInfoLine(std::string_view cp932) override;
    void EndInfoUpdate() override;
    void ShowProgress(int maximum) override;
    void StepProgress() override;
    void HideProgress() override;
    void SetStatusText(std::string_view cp932) override;

protected:
    void ShowBusy(bool busy) override;

private:
    QPlainTextEdit* FInfo;
    QProgressBar* FProgress;
    QLabel* FStatusText;
    QStatusBar* FStatusBar;
    bool FInfoFirstLine = true;
    bool FInfoUpdating = false;
};
