// Exporting the result list: the clipboard text and the .tsv file, in the order the list shows.
#pragma once

#include <QDate>
#include <QFileDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UiError.h"
#include "ZarnResultRows.h"
#include "ZarnSaveQuestion.h"

class QWidget;

// A result file that could not be written: "「" + path + "」に結果を保存できません。" + the system's
// reason.
class EResultSaveError : public EUiError {
public:
    using EUiError::EUiError;
};

// Why a result file cannot be saved at path, known before anything is written: its folder does not
// exist, is on a read-only file system or is not writable, or the file exists and is not writable.
// Japanese, naming the folder or file; empty when nothing stands in the way.
QString SaveTargetProblem(const QString& path);

// The cause of a failed save in Japanese words for the common system errors (no such folder,
// permission, disk full, read-only file system); for the rest the system's own text (osText).
QString SaveFailureCause(int errnum, const QString& osText);

// The save dialog: it refuses a file whose folder does not exist or cannot be written to, saying why,
// and stays open so another place can be chosen.
class TSaveDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit TSaveDialog(QWidget* parent);

    // Tells the user why the chosen file was refused; by default a message box over the dialog.
    std::function<void(const QString&)> Refuse;

public slots:
    void accept() override;
};

// The file name the save dialog proposes: the date as yyyymmdd plus ".tsv", e.g. 20050903.tsv.
QString ProposedTsvFileName(const QDate& date);
// The name a save of the summary proposes: the date, "_集計" and ".tsv", e.g. 20050903_集計.tsv.
QString ProposedSummaryFileName(const QDate& date);

// The rows as the clipboard receives them: result TAB line CR LF per row, decoded to Unicode, with each
// row's typed line where code page 932 cannot hold it.
QString ResultsClipboardText(const std::vector<zarn::ResultRow>& rows);

// The object name of the question a save of the rows asks (UserChoosesUtf8) when code page 932 would lose
// characters.
inline constexpr const char* kUtf8QuestionName = "ResultUtf8Question";

// The question a save asks when code page 932 would lose characters: a modal box on parent (object
// name kUtf8QuestionName, zarn::ShiftJisQuestionText naming the first such line and their number) whose
// buttons save as UTF-8 (QMessageBox::Yes, the default), as Shift-JIS with "?" (QMessageBox::No) or
// cancel (QMessageBox::Cancel, also Escape).
zarn::SaveEncodingChoice UserChoosesSaveEncoding(QWidget* parent, const zarn::UnmappableLines& lines);

// Writes a result file: a SaveTargetProblem is raised first, then bytes() says what to write (nullopt:
// the user declined, nothing is saved and false is returned). The bytes go to a temporary file beside
// path, renamed over it only when complete, so a failed save leaves any existing file as it was. Shows
// the hourglass while writing. Throws EResultSaveError (the cause in Japanese) when the file cannot be
// created or written. Returns true when the file was saved.
bool SaveResultFile(const QString& path, const std::function<std::optional<std::string>()>& bytes);

// Writes the rows to path, code page 932, result TAB line CR LF per row, no header. The file is written
// to a temporary file beside it and renamed over the target only when complete, so a failed save leaves
// any existing file as it was. When a row holds characters with no code page 932 form, a modal question
// on parent (UserChoosesSaveEncoding) offers UTF-8 or Shift-JIS with "?" instead; cancelling saves
// nothing and returns false. A SaveTargetProblem is raised before that question. Shows the hourglass
// while writing. Throws EResultSaveError (the cause in Japanese) when the file cannot be created or
// written. Returns true when the file was saved.
bool SaveResultsTsv(const QString& path, const std::vector<zarn::ResultRow>& rows, QWidget* parent);
