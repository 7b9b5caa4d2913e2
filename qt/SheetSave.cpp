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
    const auto save = zarn::sheet::SheetSave::Begin(*FSheet, [this](const std::vector<std::string>& columnNames) {
        QStringList names;
        for (const std::string& name : columnNames)
            names.push_back(QString::fromStdString(name));
        return AskPhoneColumn(names);
    });
    if (!save)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SheetSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString extension = QString::fromUtf8(save->Extension().data(), save->Extension().size());
    dialog.setDefaultSuffix(extension);
    dialog.setNameFilters({WindowText(texts::kSheetFilter) + QStringLiteral(" (*.") + extension + QStringLiteral(")"),
                           WindowText(texts::kAllFilesFilter) + QStringLiteral(" (*)")});
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(QString::fromStdString(save->ProposedName()));
    const QStringList files = RunFileDialog(dialog);
    if (files.isEmpty())
        return;
    const bool saved = SaveResultFile(files.first(), [&] {
        return std::optional<std::string>(
            save->Contents([this](std::string_view cp932) { return FSession->Resolve(cp932); }));
    });
    if (saved)
        ShowMessage(QString::fromStdString(save->DoneText()));
}
