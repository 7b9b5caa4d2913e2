#include "zarn_tel_u.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

#include "AccessibleNames.h"
#include "BusyCursor.h"
#include "FormLoaderHost.h"
#include "NotTextQuestion.h"
#include "QuotedMessage.h"
#include "ResultExport.h"
#include "ResultModel.h"
#include "RichEditDD.h"
#include "WindowLayoutSetting.h"
#include "WindowText.h"
#include "ZarnApplication.h"
#include "ZarnMessages.h"
#include "ZarnOpenProblem.h"
#include "ZarnReaderProcess.h"
#include "ZarnScopeExit.h"
#include "ZarnTextCodec.h"
#include "ZarnVersion.h"
#include "ZarnWindowPlace.h"

namespace texts = zarn::window_texts;

namespace {

// The number of rows of the editor's text: its lines but a last empty one.
int EditorRowCount(const TZarnTextStore& store)
{
    const int last = store.LineCount() - 1;
    return store.LineLength(last) == 0 ? last : last + 1;
}

QStringList DefaultRunFileDialog(QFileDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void DefaultShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

std::size_t Count(int n)
{
    return static_cast<std::size_t>(std::max(n, 0));
}

}  // namespace

QString BuildCaption(const QString& title, std::string_view fileVersionCp932)
{
    return title + WindowText(texts::kVersion) + FromCp932(fileVersionCp932);
}

QPoint InitialWindowPos(QPoint cursor, QSize frame, const QRect& available)
{
    const zarn::PlacePoint corner =
        zarn::PlaceUnderPointer({cursor.x(), cursor.y()}, frame.width(), frame.height(),
                                {available.left(), available.top(), available.width(), available.height()});
    return {corner.x, corner.y};
}

TForm1::TForm1(QWidget* parent, TForm1Options options) : QMainWindow(parent), FOptions(std::move(options))
{
    if (!FOptions.versionValue) {
        FOptions.versionValue = [](std::string_view name) { return zarn::GetVersionValue(name); };
    }
    if (FOptions.pluginDir.empty()) {
        FOptions.pluginDir = zarn::DefaultPluginDir();
    }
    ShowMessage = [this](const QString& text) { DefaultShowMessage(this, text); };
    AskToLoadNotText = [this](const QString& question) { return AskInABox(this, question); };
    RunFileDialog = DefaultRunFileDialog;
    AskPhoneColumn = [this](const QStringList& names) { return DefaultAskPhoneColumn(this, names); };
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    setObjectName(QStringLiteral("Form1"));

    const QFont font = ZarnWindowFont();
    setFont(font);

    setWindowTitle(BuildCaption(QApplication::applicationName(), FOptions.versionValue("FileVersion")));
    resize(672, 292);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePages();
    CreateResultList();
    CreateInfoPage();
    CreateStatusBar();
    FLoaderHost = std::make_unique<TFormLoaderHost>(RichEdit1, ProgressBar1, CancelButton1, StatusPanel1, StatusBar1);
    // Tab and Shift+Tab move in screen order: editor, page tabs, the page shown, editor. The focus
    // chain is the order the controls are created in, and the editor comes last, so the chain wraps
    // from it to the page tabs. (Qt's setTabOrder breaks the chain here: the scroll areas' viewports
    // are focus proxies.) Tool buttons take no focus, as on Windows.
    // The summary page's list comes before the editor in the chain, as the other pages' contents do.
    CreateSummaryPage();
    CreateEditor();
    CreateLenientItem();
    CreateDataSetMenu();

    // Popup menus are windows of their own and do not inherit the window's font. Separators stay
    // where they are put, also at a menu's edge.
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->setFont(font);
        menu->setSeparatorsCollapsible(false);
    }

    CreateDialogs();
    CreateContextMenuKey();
    CreateKeyboardPaths();
    NameControlsForScreenReaders(*this);

    ShowTally();
    // Typing and pasting go to the editor from the start.
    FEditor->setFocus();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShownOnce || event->spontaneous()) {
        return;
    }
    FShownOnce = true;
    PlaceUnderMouse();
    // The first load waits until the window is on screen and the event loop runs.
    RunWhenIdle([this] { WMLoadDictionaries(); });
}

void TForm1::PlaceUnderMouse()
{
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (screen == nullptr) {
        screen = this->screen();
    }
    const QRect available = screen->availableGeometry();
    // The frame's margins (title bar, borders) around the client area, as far as the system tells them
    // before the window is mapped; the client area shrinks to what the screen can hold with them.
    const QMargins margins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                           frameGeometry().right() - geometry().right(),
                           frameGeometry().bottom() - geometry().bottom());
    const QSize room = available.size().shrunkBy(margins);
    // The size it was closed at, within the screen and its minimum.
    const TWindowSizeSetting kept = LoadWindowSize();
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const zarn::PlaceSize opening =
        zarn::OpeningSize({kept.size.width(), kept.size.height()}, {width(), height()}, {least.width(), least.height()},
                          {0, 0, room.width(), room.height()});
    resize(opening.width, opening.height);
    const QPoint corner = InitialWindowPos(cursor, frameGeometry().size(), available);
    move(corner);
    // The position is a request the window manager must hear: a move to where the window already is
    // (the screen's corner, for a pointer near it) sends nothing, and the manager then places the window
    // itself. Set on the native window, it goes out as the window's position hint.
    if (windowHandle() != nullptr) {
        windowHandle()->setFramePosition(corner);
    }
    if (kept.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    SaveWindowSize({normalGeometry().size(), isMaximized()});
    QMainWindow::closeEvent(event);
}

void TForm1::WMLoadDictionaries()
{
    // The load blocks the window and repaints only its status bar; a window the display has not
    // exposed yet could show nothing of it. Then the load waits for the status bar's first paint.
    if (windowHandle() != nullptr && !windowHandle()->isExposed()) {
        FLoadWhenPainted = true;
        return;
    }
    KeepFrameOnScreen();
    // The keys go to the new window at once, also where no window manager hands it the focus (asked
    // for once the window is on screen: the X server ignores it before).
    activateWindow();
    LoadDictionaries();
    if (FLoadCancelled) {
        ShowLoadWord();
    }
    ReportLoadProblems();
}

void TForm1::RunWhenIdle(std::function<void()> call)
{
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (FLoading) {
                FHeldCalls.push_back(call);
            } else {
                RunGuarded(call);
            }
        },
        Qt::QueuedConnection);
}

void TForm1::KeepFrameOnScreen()
{
    // A window manager adds the frame's margins when it maps the window, after it was placed: a frame
    // that now reaches past the screen's available area moves back in, as little as it takes.
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    if (!available.contains(frame)) {
        move(InitialWindowPos(frame.topLeft() + QPoint(35, 15), frame.size(), available));
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBar1 && event->type() == QEvent::Paint && FLoadWhenPainted) {
        FLoadWhenPainted = false;
        RunWhenIdle([this] { WMLoadDictionaries(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::LoadDictionaries()
{
    // Whatever happens, the caution, the counts and the data sets show what the dictionary holds now, and
    // the calls held back during the load run after it.
    FLoading = true;
    const zarn::AtExit show([this] {
        FLoading = false;
        ShowCaution();
        ShowTally();
        ShowDataSets();
        for (std::function<void()>& call : std::exchange(FHeldCalls, {})) {
            RunWhenIdle(std::move(call));
        }
    });
    FLoadCancelled = false;
    try {
        FSession->Load(*FLoaderHost);
    } catch (const zarn::LoadCancelled&) {
        // Not a fault: the user stopped it. The data sets read before stay; the status bar says so.
        FLoadCancelled = true;
    }
    emit DictionariesLoaded();
}

void TForm1::ReportLoadProblems()
{
    const std::string failures = zarn::FailureMessages(FSession->LastLoad());
    if (!failures.empty()) {
        ZarnApplication::ShowWarning(QString::fromStdString(failures));
    }
}

void TForm1::ShowLoadWord()
{
    // Until the counts change or a while has passed; the counts stand again then.
    constexpr int kShownFor = 10000;
    const QString word = FLoadCancelled ? QString::fromUtf8(zarn::messages::kLoadCancelled)
                                        : FromCp932(zarn::LoadWord(FSession->LastLoad()));
    StatusBar1->showMessage(QStringLiteral("  ") + word, kShownFor);
}

// The status bar's panel 1 holds the list's counts whenever no load is running (a load writes its own
// texts there).
void TForm1::ShowTally()
{
    FTally = FModel->Tally();
    StatusBar1->clearMessage();  // a load's word gives way to the counts of an edit
    StatusPanel1->setText(QStringLiteral("  ") + FromCp932(zarn::TallyText(FTally)));
    // In a narrow window every number stays readable: shorter words, then the numbers alone.
    StatusPanel1->SetShorterForms(
        {QStringLiteral("  ") + FromCp932(zarn::TallyText(FTally, zarn::TallyForm::Short)),
         QStringLiteral("  ") + FromCp932(zarn::TallyText(FTally, zarn::TallyForm::Numbers))});
    StatusPanel1->setToolTip(StatusPanel1->text().trimmed());
    ShowLenientOffer();
    ShowDataSetOffer();
    // The summary page follows the same counts, kept by the model as rows change.
    UpdateSummary();
}

void TForm1::ShowCaution()
{
    Caution1->setText(FromCp932(FSession->Caution()));
    Caution1->setToolTip(Caution1->text());
    if (Caution2 != nullptr) {
        Caution2->setText(Caution1->text());
        Caution2->setToolTip(Caution1->text());
    }
}

void TForm1::ShowSortArrow()
{
    const Qt::SortOrder order = FSession->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListView1->horizontalHeader()->setSortIndicator(FSession->Sort().column, order);
}

std::string_view TForm1::ResolveCarrier(std::string_view cp932line)
{
    const std::string_view result = FSession->Resolve(cp932line);
    PageControl1->setCurrentWidget(TabSheet1);
    return result;
}

void TForm1::FeedLines(int firstLine, int count, const zarn::ListSession::LineSink& take) const
{
    // A block of lines at a time: the UTF-8 and code page 932 forms of the text, and the rows in their
    // full form, are never made for a million lines at once, and the blocks' memory is reused warm.
    constexpr int kBlock = 16384;
    const TZarnTextStore& store = FEditor->Store();
    QByteArray utf8;
    for (int line = firstLine; line < firstLine + count; line += kBlock) {
        const int last = std::min(line + kBlock, firstLine + count) - 1;
        const int from = store.LineStart(line);
        // Each line with its line break: exactly one row per line, blank lines included.
        utf8 = QStringView(store.Text()).mid(from, store.LineEnd(last) - from).toUtf8();
        utf8 += '\n';
        take(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
}

void TForm1::ShowResultsPage(std::size_t rowsResolved)
{
    if (rowsResolved > 0) {
        PageControl1->setCurrentWidget(TabSheet1);
    }
}

void TForm1::ShowRebuiltList()
{
    ShowSortArrow();
    ShowTally();
}

void TForm1::RichEdit1Change(QObject* /*sender*/)
{
    TBusyCursor busy;
    // Whatever happens while the rows are built, the list is shown with the rows it has.
    const zarn::AtExit show([this] { ShowRebuiltList(); });
    const int rows = EditorRowCount(FEditor->Store());
    ShowResultsPage(FSession->RebuildRows(
        Count(rows), [this, rows](const zarn::ListSession::LineSink& take) { FeedLines(0, rows, take); }));
}

void TForm1::RichEdit1LinesChange(int firstLine, int linesRemoved, int linesAdded)
{
    const std::optional<zarn::LineChange> change = FSession->PlanLineEdit(
        Count(firstLine), Count(linesRemoved), Count(linesAdded), Count(EditorRowCount(FEditor->Store())));
    if (!change) {
        RichEdit1Change(FEditor);
        return;
    }
    std::string added;
    FeedLines(firstLine, static_cast<int>(change->added), [&added](std::string_view lines) { added.append(lines); });
    if (!FSession->ApplyLineEdit(*change, added)) {
        RichEdit1Change(FEditor);
        return;
    }
    ShowResultsPage(change->added);
    ShowTally();
}

void TForm1::ListView1ColumnClick(int column)
{
    if (!FSession->ClickColumn(column)) {
        return;
    }
    TBusyCursor busy;
    FModel->sort(column, FSession->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    ShowSortArrow();
}

void TForm1::N1Click()
{
    TBusyCursor busy;
    FSession->DoNotSort();
    RichEdit1Change(nullptr);
}

void TForm1::N2Click()
{
    const bool resultsShown = PageControl1->currentWidget() == TabSheet1;
    const bool summaryShown = TabSheet3 != nullptr && PageControl1->currentWidget() == TabSheet3;
    S1->setEnabled(resultsShown || summaryShown);
    N5->setEnabled(resultsShown);
    ShowSaveCommand(summaryShown);
}

void TForm1::N3Click()
{
    FSession->ClearDictionary();
    // The list follows what was read, also when the load itself failed; then the word of what was read,
    // and the plug-ins that failed.
    try {
        LoadDictionaries();
    } catch (...) {
        RichEdit1Change(nullptr);
        throw;
    }
    RichEdit1Change(nullptr);
    ShowLoadWord();
    ReportLoadProblems();
}

void TForm1::N14Click()
{
    RichEdit1->copy();
}

void TForm1::PopupMenu2Popup()
{
    N22->setEnabled(FEditor->isUndoAvailable());
    N23->setEnabled(FEditor->isRedoAvailable());
    const bool selection = FEditor->hasSelection();
    N8->setEnabled(selection);
    N9->setEnabled(selection);
}

void TForm1::PopupMenu3Popup()
{
    N14->setEnabled(RichEdit1->textCursor().hasSelection());
}

void TForm1::RichEditDD1Drop(const QStringList& filelist)
{
    if (filelist.isEmpty()) {
        return;
    }
    const QString path = filelist.first();
    const QFileInfo info(path);
    const zarn::OpenPathProblem problem = !info.exists()   ? zarn::OpenPathProblem::Missing
                                          : !info.isFile() ? zarn::OpenPathProblem::NotAFile
                                                           : zarn::OpenPathProblem::None;
    if (problem != zarn::OpenPathProblem::None) {
        ShowMessage(QString::fromStdString(zarn::OpenProblemText(path.toStdString(), problem)));
        return;
    }
    // Only the first file is loaded; the others are not dropped without a word.
    const QString ignored = QString::fromStdString(zarn::DropIgnoredText(Count(filelist.size() - 1)));
    // The file is opened and read once: the question below and the text come from the same bytes.
    QByteArray bytes;
    {
        TBusyCursor busy;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw EUiError(QuotedMessage(path, WindowText(texts::kCannotRead)) + file.errorString());
        }
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            throw EUiError(QuotedMessage(path, WindowText(texts::kCannotRead)) + file.errorString());
        }
    }
    if (!MayLoadAsText(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       AskToLoadNotText)) {
        return;  // the editor keeps its text
    }
    TBusyCursor busy;
    // A spreadsheet file is kept as it came, for the save that writes it back with the results.
    const QByteArray fileName = QFileInfo(path).fileName().toUtf8();
    const std::string_view name(fileName.constData(), static_cast<std::size_t>(fileName.size()));
    if (const char delimiter = zarn::sheet::DelimiterOfFileName(name); delimiter != 0) {
        FSheet = zarn::sheet::OpenedSheet{std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                          delimiter, std::string(name)};
    } else {
        FSheet.reset();
    }
    V1->setEnabled(FSheet.has_value());
    // Each form of the text lives only until the next is made, and the old rows go before the new text
    // comes in, so a million lines are never held twice over.
    QString text;
    {
        // Undecodable bytes do not stop the load: they arrive as replacement characters.
        std::string utf8 =
            zarn::DecodeUnknownText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        bytes = QByteArray();
        text = QString::fromStdString(utf8);
    }
    // A text the editor would refuse must not cost the rows of the text it keeps.
    if (text.size() > FEditor->textLimit()) {
        throw ETextTooLong(FEditor->textLimit());
    }
    FSession->ClearRows();
    // One undo step, as a paste over everything: the typed text comes back with Ctrl+Z.
    FEditor->replaceAllText(std::move(text));
    // The dialogs start where this list came from.
    FListFolder = info.absolutePath();
    if (!ignored.isEmpty()) {
        StatusBar1->showMessage(ignored, kStatusWordMs);
    }
}

void TForm1::ToolButton1Click()
{
    if (!FListFolder.isEmpty()) {
        OpenDialog1->setDirectory(FListFolder);
    }
    const QStringList files = RunFileDialog(*OpenDialog1);
    if (!files.isEmpty()) {
        RichEditDD1Drop(files);
    }
}

void TForm1::ToolButton2Click()
{
    if (TabSheet3 != nullptr && PageControl1->currentWidget() == TabSheet3) {
        SaveSummary();
        return;
    }
    StartSaveDialogWhereTheListCameFrom();
    SaveDialog1->selectFile(ProposedTsvFileName(QDate::currentDate()));
    const QStringList files = RunFileDialog(*SaveDialog1);
    if (!files.isEmpty()) {
        SaveResultFile(files.first(), [this] { return FSession->ExportBytes(); });
    }
}

void TForm1::StartSaveDialogWhereTheListCameFrom()
{
    if (!FListFolder.isEmpty()) {
        SaveDialog1->setDirectory(FListFolder);
    }
}

void TForm1::CopyResults()
{
    TBusyCursor busy;
    QGuiApplication::clipboard()->setText(ResultsClipboardText(FModel->Rows()));
}

void TForm1::CopyListSelection()
{
    TBusyCursor busy;
    std::vector<std::size_t> places;
    for (const QModelIndex& row : ListView1->selectionModel()->selectedRows()) {
        places.push_back(static_cast<std::size_t>(row.row()));
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(FSession->CopyText(std::move(places))));
}
