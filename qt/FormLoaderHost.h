// The window's side of a dictionary load: the information page, the progress bar and the text in the
// status bar, and the wait cursor. It only draws; what a load keeps and how a failed one is put right
// is zarn::WindowLoaderHost's. The window owns one and hands it to its session. While a load runs, the
// progress panel's cancel button (and Esc) can stop it: the host lets only that through (TLoadInputGate).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LoadInputGate.h"
#include "ZarnWindowLoaderHost.h"

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;

class TFormLoaderHost : public zarn::WindowLoaderHost {
public:
    TFormLoaderHost(QPlainTextEdit* info, QProgressBar* progress, QAbstractButton* cancel, QLabel* statusText,
                    QStatusBar* statusBar);

    void StepProgress() override;
    void SetStatusText(std::string_view cp932) override;

protected:
    void DrawBeginInfoUpdate() override;
    void DrawInfoPage(const std::vector<std::string>& cp932Lines) override;
    void DrawShowProgress(int maximum) override;
    void DrawHideProgress() override;
    void ShowBusy(bool busy) override;
    void PumpDuringLoad() override;

private:
    QPlainTextEdit* FInfo;
    QProgressBar* FProgress;
    QAbstractButton* FCancel;
    QLabel* FStatusText;
    QStatusBar* FStatusBar;
    TLoadInputGate FGate;
};
