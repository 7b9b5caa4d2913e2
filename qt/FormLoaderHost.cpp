#include "FormLoaderHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>
#include <QTextCursor>

#include "WindowText.h"
#include "ZarnApplication.h"
#include "ZarnTextCodec.h"

TFormLoaderHost::TFormLoaderHost(QPlainTextEdit* info, QProgressBar* progress, QAbstractButton* cancel,
                                 QLabel* statusText, QStatusBar* statusBar)
    : FInfo(info),
      FProgress(progress),
      FCancel(cancel),
      FStatusText(statusText),
      FStatusBar(statusBar),
      FGate(statusBar->window(), cancel, [this] { RequestCancel(); })
{
    QObject::connect(cancel, &QAbstractButton::clicked, cancel, [this] { RequestCancel(); });
}

void TFormLoaderHost::DrawBeginInfoUpdate()
{
    FInfo->setUpdatesEnabled(false);
}

void TFormLoaderHost::DrawInfoPage(const std::vector<std::string>& cp932Lines)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(cp932Lines.size()));
    for (const std::string& line : cp932Lines) {
        lines << FromCp932(line);
    }
    FInfo->setPlainText(lines.join(u'\n'));
    FInfo->setUpdatesEnabled(true);
    FInfo->moveCursor(QTextCursor::Start);
    FInfo->ensureCursorVisible();
}

void TFormLoaderHost::DrawShowProgress(int maximum)
{
    if (maximum < 0) {
        throw EUiError(WindowText(zarn::window_texts::kNegativeProgressMaximum) + QString::number(maximum));
    }
    // A range of 0..0 would turn the bar into a busy indicator; an empty plug-in shows an empty bar.
    FProgress->setRange(0, maximum > 0 ? maximum : 1);
    FProgress->setValue(0);
    // The bar's status panel takes room in the status bar only while a load runs.
    FProgress->parentWidget()->show();
    FProgress->show();
    FCancel->show();
}

void TFormLoaderHost::StepProgress()
{
    // QProgressBar repaints at once, and only when the filled part visibly grows.
    FProgress->setValue(FProgress->value() + 1);
}

void TFormLoaderHost::DrawHideProgress()
{
    FCancel->hide();
    FProgress->hide();
    FProgress->parentWidget()->hide();
}

void TFormLoaderHost::SetStatusText(std::string_view cp932)
{
    FStatusText->setText(FromCp932(cp932));
    FStatusBar->repaint();
}

void TFormLoaderHost::ShowBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TFormLoaderHost::PumpDuringLoad()
{
    FGate.Pump();
}
