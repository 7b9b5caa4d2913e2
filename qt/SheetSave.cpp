// The save of an opened or dropped spreadsheet file: the file as it came, with the results of its phone
// column as a last column (the core's rules, zarn::sheet); the window says which column it used, and
// asks when no column reads as telephone numbers.
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

#include "ResultExport.h"
#include "WindowText.h"
#include "zarn_tel_u.h"

namespace texts = zarn::window_texts;

std::optional<std::size_t> DefaultAskPhoneColumn(QWidget* parent, const QStringList& names)
{
    bool chosen = false;
    const QString name = QInputDialog::getItem(parent, QApplication::applicationDisplayName(),
                                               WindowText(texts::kSheetChooseColumn), names, 0, false, &chosen);
    if (!chosen || !names.contains(name))
        return std::nullopt;
    return static_cast<std::size_t>(names.indexOf(name));
}

void TForm1::V1Click()
{
    if (!FSheet)
        return;
    const zarn::sheet::SheetLayout layout = zarn::sheet::ReadLayout(*FSheet);
    std::optional<std::size_t> column = layout.phoneColumn;
    if (!column) {
        QStringList names;
        for (const std::string& name : layout.columnNames)
            names.push_back(QString::fromStdString(name));
        column = AskPhoneColumn(names);
        if (!column)
            return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SheetSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString pattern = FSheet->delimiter == ',' ? QStringLiteral("*.csv") : QStringLiteral("*.tsv");
    dialog.setDefaultSuffix(pattern.mid(2));
    dialog.setNameFilters({WindowText(texts::kSheetFilter) + QStringLiteral(" (") + pattern + QStringLiteral(")"),
                           WindowText(texts::kAllFilesFilter) + QStringLiteral(" (*)")});
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(
        QString::fromStdString(zarn::sheet::ProposedSheetFileName(FSheet->fileName, texts::kSheetFileSuffix)));
    const QStringList files = RunFileDialog(dialog);
    if (files.isEmpty())
        return;
    const bool saved = SaveResultFile(files.first(), [&] {
        return std::optional<std::string>(zarn::sheet::WithResults(
            *FSheet, layout, *column, [this](std::string_view cp932) { return FSession->Resolve(cp932); },
            texts::kSheetColumnName));
    });
    if (saved)
        ShowMessage(QString::fromStdString(zarn::sheet::ColumnUsedText(layout, *column)));
}
