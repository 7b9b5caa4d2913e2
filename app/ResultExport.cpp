/*
 * Saves result rows as a TSV file and prepares their clipboard text. The rows decide the encoding
 * of a file: code page 932 when it can hold them, otherwise UTF-8 once the user agrees. A save
 * ends in one of three ways: true when the file is in place, false when the user cancels, or an
 * EResultSaveError.
 */
#include "ResultExport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

#include "BusyCursor.h"
#include "ZarnTextCodec.h"

namespace {

[[noreturn]] void ThrowSaveError(const QString& path, const QString& reason)
{
    throw EResultSaveError(QStringLiteral("「") + path + QStringLiteral("」に結果を保存できません。") + reason);
}

bool UserChoosesUtf8(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("結果に Shift-JIS で表せない文字が含まれています。\n"
                                   "Shift-JIS で保存するとその文字は失われます。\n\n"
                                   "UTF-8 で保存しますか?"),
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setObjectName(QString::fromLatin1(kUtf8QuestionName));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("UTF-8 で保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

// what() carries code page 932 bytes, while FText keeps the full text, including characters of a
// path that the code page lacks.
EResultSaveError::EResultSaveError(const QString& text)
    : std::runtime_error(zarn::ToCp932(text.toStdString())), FText(text)
{
}

QString ProposedTsvFileName(const QDate& date)
{
    // Year, month, day with leading zeros: the names sort by date.
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".tsv");
}

QString ResultsClipboardText(const std::vector<zarn::ResultRow>& rows)
{
    return QString::fromStdString(zarn::FormatRowsTsvUtf8(rows));
}

bool SaveResultsTsv(const QString& path, const std::vector<zarn::ResultRow>& rows, QWidget* parent)
{
    const bool utf8 = zarn::AnyUnmappable(rows);
    if (utf8 && !UserChoosesUtf8(parent)) {
        return false;
    }
    TBusyCursor busy;
    const std::string bytes = utf8 ? zarn::FormatRowsTsvUtf8(rows) : zarn::FormatRowsTsv(rows);

    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ThrowSaveError(path, file.errorString());
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        // The reason is taken before cancelWriting can replace the error text.
        const QString reason = file.errorString();
        file.cancelWriting();
        ThrowSaveError(path, reason);
    }
    if (!file.commit()) {
        ThrowSaveError(path, file.errorString());
    }
    return true;
}
