/*
 * Saves the window's results to a file and supplies the texts and questions that go with it. A
 * save checks the target, asks a callback for the bytes, then writes them through a temporary file
 * that replaces the target only on commit. The save dialog runs the same target check, so a bad
 * choice is refused while the dialog is still open. Failures leave as EResultSaveError, while a
 * callback that yields no bytes makes the save return false.
 */
#include "ResultExport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

#include <cerrno>

#include "BusyCursor.h"
#include "QuotedMessage.h"
#include "WindowText.h"
#include "ZarnListSession.h"
#include "ZarnSaveTarget.h"
#include "ZarnTextCodec.h"

namespace texts = zarn::window_texts;

namespace {

[[noreturn]] void ThrowSaveError(const QString& path, const QString& reason)
{
    // For a path a.tsv the message reads 「a.tsv」, then the cannot-save text, then the reason.
    throw EResultSaveError(QuotedMessage(path, WindowText(texts::kCannotSave)) + reason);
}

// A save step failed: the cause from the system error it left (read at once, before anything else can
// change it).
[[noreturn]] void ThrowSaveFailure(const QString& path, int errnum, const QString& osText)
{
    ThrowSaveError(path, SaveFailureCause(errnum, osText));
}

}  // namespace

QString SaveTargetProblem(const QString& path)
{
    const QFileInfo file(path);
    // The check gets the folder and the file in the file system's own encoding; the message below
    // gets them with native separators for reading.
    const zarn::SaveObstacle obstacle = zarn::FindSaveObstacle(
        QFile::encodeName(file.absolutePath()).toStdString(), QFile::encodeName(file.absoluteFilePath()).toStdString());
    return QString::fromStdString(
        zarn::SaveObstacleText(obstacle, QDir::toNativeSeparators(file.absolutePath()).toStdString(),
                               QDir::toNativeSeparators(file.absoluteFilePath()).toStdString()));
}

QString SaveFailureCause(int errnum, const QString& osText)
{
    return QString::fromStdString(zarn::SaveFailureCause(errnum, osText.toStdString()));
}

TSaveDialog::TSaveDialog(QWidget* parent) : QFileDialog(parent)
{
    Refuse = [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
        box.exec();
    };
}

void TSaveDialog::accept()
{
    // value(0) gives an empty string when nothing is selected, and that case goes straight to the
    // base class.
    const QString chosen = selectedFiles().value(0);
    // A chosen folder is opened by the dialog itself.
    if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) {
        const QString problem = SaveTargetProblem(chosen);
        if (!problem.isEmpty()) {
            Refuse(problem);
            // Returning without the base accept() keeps the dialog open, so another name can be
            // chosen.
            return;
        }
    }
    QFileDialog::accept();
}

QString ProposedTsvFileName(const QDate& date)
{
    return QString::fromStdString(
        zarn::ProposedTsvFileName(date.year(), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())));
}

QString ResultsClipboardText(const std::vector<zarn::ResultRow>& rows)
{
    return QString::fromStdString(zarn::FormatRowsTsvUtf8(rows));
}

QString ProposedSummaryFileName(const QDate& date)
{
    return QString::fromStdString(zarn::ProposedSummaryFileName(date.year(), static_cast<unsigned>(date.month()),
                                                                static_cast<unsigned>(date.day())));
}

zarn::SaveEncodingChoice UserChoosesSaveEncoding(QWidget* parent, const zarn::UnmappableLines& lines)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QString::fromStdString(zarn::ShiftJisQuestionText(lines)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(QString::fromLatin1(kUtf8QuestionName));
    box.button(QMessageBox::Yes)->setText(WindowText(texts::kSaveAsUtf8));
    box.button(QMessageBox::No)->setText(WindowText(texts::kSaveAsShiftJisLossy));
    box.button(QMessageBox::Cancel)->setText(WindowText(texts::kCancel));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape and closing the box count as Cancel, which the default branch returns.
    switch (box.exec()) {
        case QMessageBox::Yes: return zarn::SaveEncodingChoice::Utf8;
        case QMessageBox::No: return zarn::SaveEncodingChoice::ShiftJisLossy;
        default: return zarn::SaveEncodingChoice::Cancel;
    }
}

bool SaveResultFile(const QString& path, const std::function<std::optional<std::string>()>& bytes)
{
    if (const QString problem = SaveTargetProblem(path); !problem.isEmpty()) {
        ThrowSaveError(path, problem);
    }
    // Called before the busy cursor and before the file is opened: the callback may put a question
    // to the user, and an empty result must leave an existing file as it was.
    const std::optional<std::string> content = bytes();
    if (!content) {
        return false;
    }
    TBusyCursor busy;
    QSaveFile file(path);
    // Cleared before each step, so a failure that sets no errno isn't explained by a stale one.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        // Read before errorString() and the message building, which could change it.
        const int errnum = errno;
        ThrowSaveFailure(path, errnum, file.errorString());
    }
    errno = 0;
    // A short write counts as a failure too.
    if (file.write(content->data(), static_cast<qint64>(content->size())) != static_cast<qint64>(content->size())) {
        const int errnum = errno;
        // Copied before cancelWriting(), so the text still describes the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        ThrowSaveFailure(path, errnum, reason);
    }
    errno = 0;
    // Only here does the new content take the target's name; on a failure up to this point the old
    // file stays.
    if (!file.commit()) {
        const int errnum = errno;
        ThrowSaveFailure(path, errnum, file.errorString());
    }
    return true;
}

bool SaveResultsTsv(const QString& path, const std::vector<zarn::ResultRow>& rows, QWidget* parent)
{
    // Capturing rows by reference holds because the callback runs before SaveResultFile returns.
    return SaveResultFile(path, [&rows, parent] {
        return zarn::TsvExportBytes(
            rows, [parent](const zarn::UnmappableLines& lines) { return UserChoosesSaveEncoding(parent, lines); });
    });
}
