// The main window TForm1: the input editor on the left, the result list and the information page on
// the right, tool bar, main menu and status bar. It owns the number dictionary FDict and the editor
// FEditor, hosts the plug-in loader, and wires the widgets to the core.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnCaution.h"
#include "ZarnFlatTree.h"
#include "ZarnLenient.h"
#include "ZarnLoader.h"
#include "ZarnResultRows.h"
#include "ZarnTreeArray.h"

class QAction;
class QFileDialog;
class QLabel;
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

// Where the window opens: its top-left corner 35 pixels left of and 15 above the mouse pointer, even
// where that lies off the screen.
QPoint InitialWindowPos(QPoint cursor);

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr, TForm1Options options = {});
    ~TForm1() override;

    // Commands and handlers; each is also called directly.
    void LoadDictionaries();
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
    void WMLoadDictionaries();
    // Lenient reading and the summary page.
    void N15Click();
    void CopySummary();
    zarn::Reading CurrentReading() const { return FReading; }

    // Shows a message to the user in a modal box; tests replace it.
    std::function<void(const QString&)> ShowMessage;
    // Runs a file dialog and returns the chosen paths (empty when cancelled); tests replace it.
    std::function<QStringList(QFileDialog&)> RunFileDialog;

    // Read access for tests and the benchmark.
    TRichEditDD* Editor() const { return FEditor; }
    TResultModel* ResultModel() const { return FModel; }
    TSummaryModel* SummaryModel() const { return FSummaryModel; }
    const TZarnTreeArrayString& Dict() const { return *FDict; }
    static const zarn::SortState& CurrentSort();
    // The kinds of result in the list, as counted by the last rebuild.
    const zarn::ResultTally& Tally() const { return FTally; }

signals:
    // LoadDictionaries has finished (also after a reload).
    void DictionariesLoaded();

protected:
    void showEvent(QShowEvent* event) override;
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
    void CreateStatusBar();
    void CreateEditor();
    QAction* NewItem(const char* name, const char* caption, const QKeySequence& shortcut, int image);
    QAction* NewSeparator(const char* name);
    void ShowPopup(QWidget* control, QMenu* popup, QPoint pos);
    // The rows of the editor's lines [firstLine, firstLine + count), resolved against FDict, handed to
    // take a block at a time, in order.
    void BuildRows(int firstLine, int count, const std::function<void(std::vector<zarn::ResultRow>)>& take);
    void EndLoaderState();
    void CreateLenientItem();
    void CreateSummaryPage();
    void UpdateSummary();
    void ShowReadingInStatusBar();
    void ShowSortArrow();
    void ShowTally();
    void ShowCaution();

    TForm1Options FOptions;
    std::unique_ptr<TZarnTreeArrayString> FDict;
    // FDict flattened for resolving lines; made again after every load.
    zarn::TZarnFlatTree FFlatDict;
    bool FShownOnce = false;
    bool FRowsCurrent = false;  // the list holds the rows of the editor's lines (built at least once)
    bool FLoadWhenPainted = false;
    zarn::ResultTally FTally;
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
    QLabel* StatusPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    QMenu* N6 = nullptr;  // ﾌｧｲﾙ(&F)
    QAction* N7 = nullptr;
    QMenu* N2 = nullptr;  // ﾂｰﾙ(&T)
    QAction* N3 = nullptr;
    QAction* N13 = nullptr;
    QAction* N5 = nullptr;
    QAction* S1 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N4 = nullptr;
    QAction* S2 = nullptr;

    QMenu* PopupMenu2 = nullptr;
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
    QWidget* TabSheet3 = nullptr;
    QTableView* ListView2 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* N17 = nullptr;

private:
    TRichEditDD* FEditor = nullptr;
    TResultModel* FModel = nullptr;
    TSummaryModel* FSummaryModel = nullptr;
    zarn::Reading FReading = zarn::Reading::Exact;
    TPlaceholderSelection* FPlaceholder = nullptr;
};
