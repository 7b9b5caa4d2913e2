// The save command on the "集計" page: it writes the summary rather than the rows, and the tool button's
// hint and the menu item's caption say which of the two a click saves.
#include "zarn_tel_u.h"

#include <QAction>
#include <QDate>
#include <QToolButton>

#include "ResultExport.h"
#include "WindowText.h"

namespace texts = zarn::window_texts;

void TForm1::ShowSaveCommand(bool summaryShown)
{
    S1->setText(WindowText(summaryShown ? texts::kSaveSummary : texts::kSaveResults));
    N20->setText(S1->text());
    const QString hint = WindowText(summaryShown ? texts::kSaveSummaryHint : texts::kSaveResultsHint);
    ToolButton2->setToolTip(hint);
    ToolButton2->setAccessibleName(hint);
}

void TForm1::SaveSummary()
{
    StartSaveDialogWhereTheListCameFrom();
    SaveDialog1->selectFile(ProposedSummaryFileName(QDate::currentDate()));
    const QStringList files = RunFileDialog(*SaveDialog1);
    if (!files.isEmpty()) {
        SaveResultFile(files.first(), [this] { return std::optional<std::string>(FSession->SummaryExportBytes()); });
    }
}
