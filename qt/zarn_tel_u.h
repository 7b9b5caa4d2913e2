// The main window TForm1: the input editor on the left, the result list and the information page on
// the right, tool bar, main menu and status bar. It owns the editor FEditor and the list session
// FSession (the number dictionary, the rows, the sort state, the reading: zarn::ListSession, shared with
// the Win32 window), hosts the plug-in loader, and wires the widgets to the session.
//
// Its functions are in three files: zarn_tel_u.cpp (the commands and handlers), FormControls.cpp (the
// controls, menus and dialogs it is built from) and FormPages.cpp (the summary page with its save
// command, and the lenient switch).
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ElidedLabel.h"
#include "ZarnLenient.h"
#include "ZarnListSession.h"
#include "ZarnLoader.h"
#include "ZarnResultRows.h"
#include "ZarnSheetSave.h"
#include "ZarnTally.h"
#include "ZarnTreeArray.h"

class QAction;
class QFileDialog;
class QLabel;
class QActionGroup;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class TFormLoaderHost;
class TPlaceholderSelection;
class TResultModel;
class TSummaryModel;
class TRichEditDD;
class TSaveDialog;

// Asks with a list of the columns' names which one holds the telephone numbers (SheetSave.cpp).
std::optional<std::size_t> DefaultAskPhoneColumn(QWidget* parent, const QStringList& names);

// What the window is built with; the defaults are the program's own.
struct TForm1Options {
    // The plug-in folder; empty means `dll` beside the executable.
    std::filesystem::path pluginDir;
    // Reads one value of the version information (code page 932); empty means the program's own.
    std::function<std::string(std::string_view name)> versionValue;
};

// The window caption: title + " Version " + the file version (code page 932); with no version
// information it ends in " Version ".
QString BuildCaption(const QString& title, std::string_view fileVersionCp932);

// Where the window opens: the top-left corner of its frame (of size frame) 35 pixels left of and 15
// above the mouse pointer, moved where needed to keep the whole frame in available, the available
// geometry of the screen under the pointer (zarn::PlaceUnderPointer).
QPoint InitialWindowPos(QPoint cursor, QSize frame, const QRect& available);

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr, TForm1Options options = {});
    ~TForm1() override;

    // Commands and handlers; each is also called directly. LoadDictionaries goes on past a plug-in that
    // fails; ReportLoadProblems then names such plug-ins in a message box, and ShowLoadWord says in the
    // status bar what the last load read. The progress panel's button (or Esc, or closing the window)
    // stops a load: the dictionary keeps the data sets read before, the list follows them, and the
    // status bar and the information page say that the load was stopped.
    void LoadDictionaries();
    // The last load was stopped from its progress panel.
    bool LoadCancelled() const { return FLoadCancelled; }
    void ReportLoadProblems();
    void ShowLoadWord();
    std::string_view ResolveCarrier(std::string_view cp932line);
    void RichEdit1Change(QObject* sender = nullptr);
    // The editor's lines [firstLine, firstLine + linesRemoved) became linesAdded lines: only their rows
    // are resolved again.
    void RichEdit1LinesChange(int firstLine, int linesRemoved, int linesAdded);
    void ListView1ColumnClick(int column);
    void N1Click();
    void N2Click();
    void N3Click();
    void N14Click();
    void PopupMenu2Popup();
    void PopupMenu3Popup();
    void RichEditDD1Drop(const QStringList& filelist);
    void ToolButton1Click();
    void ToolButton2Click();
    void CopyResults();
    // Ctrl+C and ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ in the result list: its selected rows, every row when none is selected.
    void CopyListSelection();
    void WMLoadDictionaries();
    // Lenient reading and the summary page.
    void N15Click();
    void LenientOfferClick();
    // The data sets (FormDataSets.cpp): choosing one reads it as "電話番号辞書を再読込" does.
    void ChooseDataSet(const std::string& name);
    void DataSetOfferClick();
    void CopySummary();
    // On the summary page the save command writes the summary (FormPages.cpp).
    void SaveSummary();
    // The opened or dropped .csv/.tsv file written back with the results as a last column (SheetSave.cpp).
    void V1Click();
    zarn::Reading CurrentReading() const { return FSession->CurrentReading(); }

    // Shows a message to the user in a modal box; tests replace it.
    std::function<void(const QString&)> ShowMessage;
    // Asks before a file that is mostly not text is loaded (true: load it); tests replace it.
    std::function<bool(const QString&)> AskToLoadNotText;
    // Runs a file dialog and returns the chosen paths (empty when cancelled); tests replace it.
    std::function<QStringList(QFileDialog&)> RunFileDialog;
    // Asks which column holds the telephone numbers, from the columns' names (its index; none when
    // cancelled); tests replace it.
    std::function<std::optional<std::size_t>(const QStringList&)> AskPhoneColumn;

    // Read access for tests and the benchmark.
    TRichEditDD* Editor() const { return FEditor; }
    TResultModel* ResultModel() const { return FModel; }
    TSummaryModel* SummaryModel() const { return FSummaryModel; }
    const TZarnTreeArrayString& Dict() const { return FSession->Dict(); }
    // The list's sort state (SortColumn and the SortAscending flags): a new window starts unsorted, and
    // the state is kept across every rebuild.
    const zarn::SortState& CurrentSort() const { return FSession->Sort(); }
    zarn::ListSession& Session() { return *FSession; }
    // The kinds of result in the list, as counted by the last rebuild.
    const zarn::ResultTally& Tally() const { return FTally; }

signals:
    // LoadDictionaries has finished (also after a reload).
    void DictionariesLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    // Remembers the window's size for the next start.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    void CreateResultList();
    void CreateInfoPage();
    void CreateDialogs();
    void CreateContextMenuKey();
    // Sorting from the keyboard, the page keys, and input aimed at the lists sent to the editor.
    void CreateKeyboardPaths();
    void CreateStatusBar();
    void CreateEditor();
    QAction* NewItem(const char* name, const char* caption, const QKeySequence& shortcut, int image);
    QAction* NewSeparator(const char* name);
    // The control opens popup on a right click or the Menu key, and popup's items' shortcuts work while
    // the control has the focus; beforeShow (when set) enables the items first.
    void AttachPopup(QWidget* control, QMenu* popup, std::function<void()> beforeShow = {});
    // A list of whole rows, read-only, one selected at a time, without row numbers, its rows the font's
    // height plus rowPadding pixels, its headers left-aligned and not highlighted.
    void SetUpReportList(QTableView* list, int rowPadding);
    // The editor's lines [firstLine, firstLine + count) as UTF-8, each with its line break, handed to
    // take a block at a time, in order.
    void FeedLines(int firstLine, int count, const zarn::ListSession::LineSink& take) const;
    // Resolving any line brings the results page to the front.
    void ShowResultsPage(std::size_t rowsResolved);
    // The list, its arrow and the counts after its rows were built again.
    void ShowRebuiltList();
    void CreateLenientItem();
    void CreateSummaryPage();
    void UpdateSummary();
    void ShowReadingInStatusBar();
    void ShowLenientOffer();
    void CreateDataSetMenu();
    void ShowDataSets();
    void ShowDataSetOffer();
    void ShowSortArrow();
    void ShowTally();
    void ShowCaution();
    QLabel* NewCautionLabel(QWidget* page, const QString& name);
    // Opens under the mouse, wholly on the screen under it (smaller where the screen is smaller).
    void PlaceUnderMouse();
    void KeepFrameOnScreen();
    void ShowSaveCommand(bool summaryShown);
    void StartSaveDialogWhereTheListCameFrom();
    // Runs call from the event loop, later; one that comes up while a load pumps events waits until the
    // load has ended, so none of the window's own calls runs in the middle of a load.
    void RunWhenIdle(std::function<void()> call);

    TForm1Options FOptions;
    // The dictionary, the rows (those of FModel), the sort state and the reading.
    std::unique_ptr<zarn::ListSession> FSession;
    // The .csv/.tsv file the editor's text was last opened or dropped from, as its bytes were then.
    std::optional<zarn::sheet::OpenedSheet> FSheet;
    bool FShownOnce = false;
    bool FLoadWhenPainted = false;
    bool FLoading = false;
    bool FLoadCancelled = false;
    std::vector<std::function<void()>> FHeldCalls;
    zarn::ResultTally FTally;
    // The folder of the list last opened or dropped (empty before the first): the dialogs start there.
    QString FListFolder;
    // How long a word in the status bar (the files a drop left out) stays before the counts come back.
    static constexpr int kStatusWordMs = 10000;
    // The loader's host: the information page, the progress bar, the status text and the cursor.
    std::unique_ptr<TFormLoaderHost> FLoaderHost;

public:
    // The controls, named as they are known everywhere (also their object names).
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableView* ListView1 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QLabel* Caution1 = nullptr;  // what the results mean, under the list
    QStatusBar* StatusBar1 = nullptr;
    QWidget* StatusPanel0 = nullptr;
    TElidedLabel* StatusPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QToolButton* CancelButton1 = nullptr;  // in StatusPanel0 while a load runs: stops it
    QFileDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    QMenu* N6 = nullptr;  // ﾌｧｲﾙ(&F)
    QAction* N7 = nullptr;
    QAction* N20 = nullptr;  // 結果をﾌｧｲﾙに保存する(&S)... (Ctrl+S), as the tool button on every page
    QAction* N24 = nullptr;  // separator
    QAction* N21 = nullptr;  // 終了(&X) (Ctrl+Q)
    QMenu* N2 = nullptr;     // ﾂｰﾙ(&T)
    QAction* N3 = nullptr;
    QAction* N13 = nullptr;
    QAction* N5 = nullptr;
    QAction* S1 = nullptr;
    QAction* V1 = nullptr;  // kSaveSheet, while the list came from a .csv/.tsv file

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N4 = nullptr;
    QAction* S2 = nullptr;

    QMenu* PopupMenu2 = nullptr;
    QAction* N22 = nullptr;  // 元に戻す(&U)
    QAction* N23 = nullptr;  // やり直し(&R)
    QAction* N25 = nullptr;  // separator
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* P1 = nullptr;
    QAction* N10 = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* O1 = nullptr;

    QMenu* PopupMenu3 = nullptr;
    QAction* N14 = nullptr;

    // Lenient reading (in the Tools menu, shown in the status bar) and the summary page.
    QAction* N16 = nullptr;  // separator
    QAction* N15 = nullptr;  // 表記ゆれを許容する
    QLabel* StatusPanel2 = nullptr;
    QToolButton* LenientOffer1 = nullptr;  // "表記ゆれを許容すると N 行を特定できます": a click turns it on
    QWidget* TabSheet3 = nullptr;
    QTableView* ListView2 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* N17 = nullptr;
    QLabel* Caution2 = nullptr;  // what the results mean, under the summary

    // The data sets: ﾂｰﾙ(&T)'s submenu "電話番号辞書(&D)" (one radio item per set, rebuilt after every
    // load) and the status bar's offer of the other set ("2020年の辞書にすると N 行を特定できます").
    QMenu* DataSetMenu1 = nullptr;
    QToolButton* DataSetOffer1 = nullptr;

    // Sorting from the keyboard: PopupMenu1's items that sort as a header click does.
    QAction* N18 = nullptr;  // 結果で並び替え
    QAction* N19 = nullptr;  // 電話番号で並び替え

private:
    TRichEditDD* FEditor = nullptr;
    TResultModel* FModel = nullptr;
    TSummaryModel* FSummaryModel = nullptr;
    TPlaceholderSelection* FPlaceholder = nullptr;
    QActionGroup* FDataSetItems = nullptr;
};
