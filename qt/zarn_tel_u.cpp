#include "zarn_tel_u.h"

#include "BusyCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionFocusRect>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "AccessibleNames.h"
#include "FormLoaderHost.h"
#include "ImageList.h"
#include "LenientSetting.h"
#include "PlaceholderSelection.h"
#include "PopupShortcuts.h"
#include "QuotedMessage.h"
#include "ResultExport.h"
#include "ResultModel.h"
#include "RichEditDD.h"
#include "SummaryModel.h"
#include "WindowText.h"
#include "ZarnApplication.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace texts = zarn::window_texts;

namespace {

// The list's sort state (SortColumn and the SortAscending flags): one for the unit, reset when a window
// is created, kept across every rebuild.
zarn::SortState Sorting;

// The direction the sort state gives its column.
Qt::SortOrder SortingOrder()
{
    return Sorting.column >= 0 && Sorting.ascending[Sorting.column] != 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
}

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

// The status bar and the information page take the button-face colour.
void UseButtonFace(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

// The result list. Qt marks the focus on the current row only; a list with no current row (empty, or
// just rebuilt) shows the focus around its whole area instead, so the user sees where the keys go.
class TResultView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QTableView::paintEvent(event);
        if (!hasFocus() || currentIndex().isValid()) {
            return;
        }
        QPainter painter(viewport());
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = viewport()->rect().adjusted(1, 1, -1, -1);
        option.state |= QStyle::State_KeyboardFocusChange;
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QTableView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QTableView::focusOutEvent(event);
        viewport()->update();
    }
};

// A completer popup is a window of its own: when Return accepts the dialog while it is open, it would
// stay on screen and take the next click or key.
void HideCompleterPopups(QFileDialog* dialog)
{
    for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) {
            completer->popup()->hide();
        }
    }
}

// Shift+F10 opens the focused control's popup menu, as the Menu key does: the same context-menu
// request, at the control's text cursor or current item.
void OpenFocusedPopup()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !focused->isEnabled()) {
        return;
    }
    const QPoint at = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QApplication::sendEvent(focused, &request);
}

}  // namespace

QString BuildCaption(const QString& title, std::string_view fileVersionCp932)
{
    return title + WindowText(texts::kVersion) + FromCp932(fileVersionCp932);
}

QPoint InitialWindowPos(QPoint cursor)
{
    return cursor + QPoint(-35, -15);
}

const zarn::SortState& TForm1::CurrentSort()
{
    return Sorting;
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
    RunFileDialog = DefaultRunFileDialog;
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    setObjectName(QStringLiteral("Form1"));
    FDict = std::make_unique<TZarnTreeArrayString>();

    const QFont font = ZarnWindowFont();
    setFont(font);

    setWindowTitle(BuildCaption(QApplication::applicationName(), FOptions.versionValue("FileVersion")));
    resize(672, 292);

    Sorting = zarn::SortState{};

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePages();
    CreateResultList();
    CreateInfoPage();
    CreateStatusBar();
    FLoaderHost = std::make_unique<TFormLoaderHost>(RichEdit1, ProgressBar1, StatusPanel1, StatusBar1);
    // Tab and Shift+Tab move in screen order: editor, page tabs, the page shown, editor. The focus
    // chain is the order the controls are created in, and the editor comes last, so the chain wraps
    // from it to the page tabs. (Qt's setTabOrder breaks the chain here: the scroll areas' viewports
    // are focus proxies.) Tool buttons take no focus, as on Windows.
    CreateEditor();
    CreateSummaryPage();
    CreateLenientItem();

    // Popup menus are windows of their own and do not inherit the window's font. Separators stay
    // where they are put, also at a menu's edge.
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->setFont(font);
        menu->setSeparatorsCollapsible(false);
    }

    CreateDialogs();
    CreateContextMenuKey();
    NameControlsForScreenReaders(*this);

    ShowTally();
    // Typing and pasting go to the editor from the start.
    FEditor->setFocus();
}

QAction* TForm1::NewItem(const char* name, const char* caption, const QKeySequence& shortcut, int image)
{
    auto* item = new QAction(WindowText(caption), this);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    if (image >= 0) {
        item->setIcon(ImageList1Icon(image));
    }
    return item;
}

QAction* TForm1::NewSeparator(const char* name)
{
    auto* item = new QAction(this);
    item->setObjectName(QString::fromLatin1(name));
    item->setSeparator(true);
    return item;
}

void TForm1::CreateActions()
{
    const QKeySequence none;
    N7 = NewItem("N7", texts::kOpenList, QKeySequence(Qt::CTRL | Qt::Key_O), 7);
    N3 = NewItem("N3", texts::kReloadDictionaries, none, -1);
    N13 = NewSeparator("N13");
    N5 = NewItem("N5", texts::kCopyResults, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    S1 = NewItem("S1", texts::kSaveResults, QKeySequence(Qt::CTRL | Qt::Key_S), 8);

    N1 = NewItem("N1", texts::kUnsorted, none, -1);
    N4 = NewItem("N4", texts::kCopyToClipboard, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    S2 = NewItem("S2", texts::kSaveResults, QKeySequence(Qt::CTRL | Qt::Key_S), 8);

    N8 = NewItem("N8", texts::kCut, QKeySequence(Qt::CTRL | Qt::Key_X), 0);
    N9 = NewItem("N9", texts::kCopy, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    P1 = NewItem("P1", texts::kPaste, QKeySequence(Qt::CTRL | Qt::Key_V), 2);
    N10 = NewSeparator("N10");
    N11 = NewItem("N11", texts::kSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A), -1);
    N12 = NewSeparator("N12");
    O1 = NewItem("O1", texts::kOpenList, QKeySequence(Qt::CTRL | Qt::Key_O), -1);

    N14 = NewItem("N14", texts::kCopyInformation, QKeySequence(Qt::CTRL | Qt::Key_C), 1);

    ConnectGuarded(N7, &QAction::triggered, this, &TForm1::ToolButton1Click);
    ConnectGuarded(N3, &QAction::triggered, this, &TForm1::N3Click);
    ConnectGuarded(N5, &QAction::triggered, this, &TForm1::CopyResults);
    ConnectGuarded(S1, &QAction::triggered, this, &TForm1::ToolButton2Click);
    ConnectGuarded(N1, &QAction::triggered, this, &TForm1::N1Click);
    ConnectGuarded(N4, &QAction::triggered, this, &TForm1::CopyResults);
    ConnectGuarded(S2, &QAction::triggered, this, &TForm1::ToolButton2Click);
    ConnectGuarded(N8, &QAction::triggered, this, [this] { FEditor->cut(); });
    ConnectGuarded(N9, &QAction::triggered, this, [this] { FEditor->copy(); });
    ConnectGuarded(P1, &QAction::triggered, this, [this] {
        FPlaceholder->BeforePaste();
        FEditor->paste();
    });
    ConnectGuarded(N11, &QAction::triggered, this, [this] { FEditor->selectAll(); });
    ConnectGuarded(O1, &QAction::triggered, this, &TForm1::ToolButton1Click);
    ConnectGuarded(N14, &QAction::triggered, this, &TForm1::N14Click);
}

void TForm1::CreateMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    N6 = menuBar()->addMenu(WindowText(texts::kFileMenu));
    N6->setObjectName(QStringLiteral("N6"));
    N6->addAction(N7);
    N2 = menuBar()->addMenu(WindowText(texts::kToolsMenu));
    N2->setObjectName(QStringLiteral("N2"));
    N2->addActions({N3, N13, N5, S1});
    ConnectGuarded(N2, &QMenu::aboutToShow, this, &TForm1::N2Click);

    // The popup menus' items stay out of Qt's shortcut map (they belong to no widget); TPopupShortcuts
    // serves their keys while their control has the focus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({N1, N4, S2});

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addActions({N8, N9, P1, N10, N11, N12, O1});
    ConnectGuarded(PopupMenu2, &QMenu::aboutToShow, this, &TForm1::PopupMenu2Popup);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(N14);
    ConnectGuarded(PopupMenu3, &QMenu::aboutToShow, this, &TForm1::PopupMenu3Popup);
}

void TForm1::CreateToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto makeButton = [this](const char* name, const char* hint, int image) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(WindowText(hint));
        button->setIcon(ImageList1Icon(image));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        ToolBar1->addWidget(button);
        return button;
    };
    ToolButton1 = makeButton("ToolButton1", texts::kOpenListHint, 7);
    ToolButton2 = makeButton("ToolButton2", texts::kSaveResultsHint, 8);
    ConnectGuarded(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    ConnectGuarded(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
}

// The editor's panel on the left and the pages "結果" and "ﾊﾞｰｼﾞｮﾝ" on the right, split at 187 pixels.
void TForm1::CreatePages()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    PageControl1 = new QTabWidget(Splitter1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(PageControl1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({187, 672 - 187});

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, WindowText(texts::kResultsPage));
    PageControl1->addTab(TabSheet2, WindowText(texts::kVersionPage));
    PageControl1->setCurrentIndex(0);
    // Keeping the Tools menu's items current with the page means its shortcuts obey the same rule as
    // the opened menu, as if N2Click ran before each of them.
    ConnectGuarded(PageControl1, &QTabWidget::currentChanged, this, &TForm1::N2Click);
}

// The "結果" page: the result list (columns "結果" and "電話番号", sorted by a header click, popup
// PopupMenu1) and the caution line under it.
void TForm1::CreateResultList()
{
    FModel = new TResultModel(this);
    ListView1 = new TResultView(TabSheet1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(FModel);
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->setWordWrap(false);
    ListView1->setTabKeyNavigation(false);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    QHeaderView* header = ListView1->horizontalHeader();
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(0, 150);
    header->resizeSection(1, 300);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    ConnectGuarded(header, &QHeaderView::sectionClicked, this, &TForm1::ListView1ColumnClick);
    {
        // The selection stays visible when the list loses the focus.
        QPalette palette = ListView1->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        ListView1->setPalette(palette);
    }
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ShowPopup(ListView1, PopupMenu1, pos); });
    TPopupShortcuts::Install(ListView1, PopupMenu1);
    auto* sheet1Layout = new QVBoxLayout(TabSheet1);
    sheet1Layout->setContentsMargins(0, 0, 0, 0);
    sheet1Layout->addWidget(ListView1);
    Caution1 = new QLabel(TabSheet1);
    Caution1->setObjectName(QStringLiteral("Caution1"));
    Caution1->setWordWrap(true);
    Caution1->setContentsMargins(4, 2, 4, 2);
    sheet1Layout->addWidget(Caution1);
}

// The "ﾊﾞｰｼﾞｮﾝ" page: the information page, read-only, with popup PopupMenu3.
void TForm1::CreateInfoPage()
{
    RichEdit1 = new QPlainTextEdit(TabSheet2);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setTabChangesFocus(true);
    UseButtonFace(RichEdit1);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ShowPopup(RichEdit1, PopupMenu3, pos); });
    TPopupShortcuts::Install(RichEdit1, PopupMenu3, [this] { PopupMenu3Popup(); });
    auto* sheet2Layout = new QVBoxLayout(TabSheet2);
    sheet2Layout->setContentsMargins(0, 0, 0, 0);
    sheet2Layout->addWidget(RichEdit1);
}

// OpenDialog1 (any file) and SaveDialog1 (.tsv, overwriting asked), both leaving no completer popup.
void TForm1::CreateDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // Qt reads the pattern from the last parentheses: "(*)" matches every file, also those without a
    // dot, and hiding the details shows the filter's own text.
    OpenDialog1->setNameFilter(WindowText(texts::kAllFilesFilter) + QStringLiteral(" (*)"));
    OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("tsv"));
    SaveDialog1->setNameFilters({WindowText(texts::kTsvFilesFilter) + QStringLiteral(" (*.tsv)"),
                                 WindowText(texts::kAllFilesFilter) + QStringLiteral(" (*)")});
    SaveDialog1->setOption(QFileDialog::HideNameFilterDetails);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);
    for (QFileDialog* dialog : {OpenDialog1, static_cast<QFileDialog*>(SaveDialog1)}) {
        connect(dialog, &QDialog::finished, dialog, [dialog] { HideCompleterPopups(dialog); });
    }
}

// Shift+F10 opens the popup of the control that has the focus.
void TForm1::CreateContextMenuKey()
{
    auto* contextMenuKey = new QAction(this);
    contextMenuKey->setObjectName(QStringLiteral("ContextMenuKey"));
    contextMenuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    addAction(contextMenuKey);
    ConnectGuarded(contextMenuKey, &QAction::triggered, this, &OpenFocusedPopup);
}

void TForm1::CreateStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->installEventFilter(this);

    // Panel 0 (200 pixels) holds the progress bar, 2 pixels in from its top and left edges.
    StatusPanel0 = new QWidget(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(200);
    auto* panelLayout = new QHBoxLayout(StatusPanel0);
    panelLayout->setContentsMargins(2, 2, 0, 0);
    ProgressBar1 = new QProgressBar(StatusPanel0);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Without text the bar repaints only when its filled part grows by a pixel.
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panelLayout->addWidget(ProgressBar1);
    ProgressBar1->hide();

    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusBar1->addWidget(StatusPanel0, 0);
    StatusBar1->addWidget(StatusPanel1, 1);
}

void TForm1::CreateEditor()
{
    FEditor = new TRichEditDD(Panel2);
    FEditor->setObjectName(QStringLiteral("RichEditDD1"));
    Panel2->layout()->addWidget(FEditor);
    FEditor->OnDrop = [this](const QStringList& filelist) { RunGuarded([&] { RichEditDD1Drop(filelist); }); };
    FEditor->clear();
    FEditor->setPlainText(WindowText(texts::kPlaceholder));
    // A list of numbers never needs a tab character: Tab moves on to the next control.
    FEditor->setTabChangesFocus(true);
    FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FEditor, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ShowPopup(FEditor, PopupMenu2, pos); });
    TPopupShortcuts::Install(FEditor, PopupMenu2, [this] { PopupMenu2Popup(); });
    // Installed after the popup's shortcuts, so it sees Ctrl+V before they paste.
    FPlaceholder = new TPlaceholderSelection(FEditor, FEditor->viewport(), [this] { FEditor->selectAll(); });
    connect(FEditor, &TRichEditDD::textChanged, FPlaceholder, &TPlaceholderSelection::TextChanged);
    ConnectGuarded(FEditor, &TRichEditDD::linesChanged, this, &TForm1::RichEdit1LinesChange);
}

void TForm1::ShowPopup(QWidget* control, QMenu* popup, QPoint pos)
{
    // Scroll areas report the position in their viewport's coordinates.
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    popup->exec(area != nullptr ? area->viewport()->mapToGlobal(pos) : control->mapToGlobal(pos));
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShownOnce || event->spontaneous()) {
        return;
    }
    FShownOnce = true;
    move(InitialWindowPos(QCursor::pos()));
    // The first load waits until the window is on screen and the event loop runs.
    QMetaObject::invokeMethod(
        this, [this] { RunGuarded([this] { WMLoadDictionaries(); }); }, Qt::QueuedConnection);
}

void TForm1::WMLoadDictionaries()
{
    // The load blocks the window and repaints only its status bar; a window the display has not
    // exposed yet could show nothing of it. Then the load waits for the status bar's first paint.
    if (windowHandle() != nullptr && !windowHandle()->isExposed()) {
        FLoadWhenPainted = true;
        return;
    }
    // The keys go to the new window at once, also where no window manager hands it the focus (asked
    // for once the window is on screen: the X server ignores it before).
    activateWindow();
    LoadDictionaries();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBar1 && event->type() == QEvent::Paint && FLoadWhenPainted) {
        FLoadWhenPainted = false;
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded([this] { WMLoadDictionaries(); }); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::LoadDictionaries()
{
    // Whatever the loader leaves behind when it fails (a raised cursor, a frozen page, a visible
    // progress bar) is put right before the error travels on.
    struct Restore {
        TForm1* form;
        ~Restore() { form->EndLoaderState(); }
    } restore{this};
    // Rows resolved against the dictionaries before are not kept line by line: the next change builds all.
    FRowsCurrent = false;
    FLoaderHost->ForgetDataSets();
    try {
        zarn::LoadDictionaries(*FDict, *FLoaderHost, zarn::ToCp932(QApplication::applicationName().toStdString()),
                               FOptions.pluginDir);
    } catch (...) {
        FFlatDict.Rebuild(*FDict);  // resolution follows whatever the tree holds, also after a failed load
        ShowCaution();
        throw;
    }
    FFlatDict.Rebuild(*FDict);
    ShowCaution();
    emit DictionariesLoaded();
}

void TForm1::EndLoaderState()
{
    FLoaderHost->EndLoad();
    ShowTally();
}

// The status bar's panel 1 holds the list's counts whenever no load is running (a load writes its own
// texts there).
void TForm1::ShowTally()
{
    FTally = FModel->Tally();
    StatusPanel1->setText(QStringLiteral("  ") + FromCp932(zarn::TallyText(FTally)));
    // The summary page follows the same counts, kept by the model as rows change.
    UpdateSummary();
}

void TForm1::ShowCaution()
{
    Caution1->setText(FromCp932(zarn::BuildCaution(FLoaderHost->DataSetDates(), FOptions.pluginDir)));
}

void TForm1::ShowSortArrow()
{
    ListView1->horizontalHeader()->setSortIndicator(Sorting.column, SortingOrder());
}

std::string_view TForm1::ResolveCarrier(std::string_view cp932line)
{
    const std::string_view result = zarn::ResolveLine(FFlatDict, cp932line, FReading);
    PageControl1->setCurrentWidget(TabSheet1);
    return result;
}

void TForm1::BuildRows(int firstLine, int count, const std::function<void(std::vector<zarn::ResultRow>)>& take)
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
        take(zarn::BuildResultRows(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
            [this](std::string_view text) { return zarn::ResolveLine(FFlatDict, text, FReading); }));
    }
    // Resolving any line brings the results page to the front; once for them all is enough.
    if (count > 0) {
        PageControl1->setCurrentWidget(TabSheet1);
    }
}

void TForm1::RichEdit1Change(QObject* /*sender*/)
{
    TBusyCursor busy;
    // The old rows go first, so a million of them are never held twice; the view is reset once.
    // Whatever happens while the rows are built, the list is sorted and shown with the rows it has.
    struct End {
        TForm1* form;
        ~End()
        {
            form->FModel->EndLineRows(Sorting);
            form->ShowSortArrow();
            form->ShowTally();
        }
    };
    const int rows = EditorRowCount(FEditor->Store());
    FModel->BeginLineRows(static_cast<std::size_t>(rows));
    {
        End end{this};
        BuildRows(0, rows, [this](std::vector<zarn::ResultRow> rows) { FModel->AddLineRows(std::move(rows)); });
    }
    FRowsCurrent = true;
}

void TForm1::RichEdit1LinesChange(int firstLine, int linesRemoved, int linesAdded)
{
    const TZarnTextStore& store = FEditor->Store();
    const int oldLines = store.LineCount() - linesAdded + linesRemoved;
    // A new text as a whole is built as a whole; so is a list that was never built for this text.
    if (!FRowsCurrent || (firstLine == 0 && linesRemoved >= oldLines)) {
        RichEdit1Change(FEditor);
        return;
    }
    const auto count = [](int n) { return static_cast<std::size_t>(std::max(n, 0)); };
    const zarn::LineChange change =
        zarn::RowsOfLineEdit(count(firstLine), count(linesRemoved), count(linesAdded), count(FModel->rowCount()),
                             count(EditorRowCount(store)));
    std::vector<zarn::ResultRow> rows;
    BuildRows(firstLine, static_cast<int>(change.added), [&rows](std::vector<zarn::ResultRow> block) {
        rows.insert(rows.end(), std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    });
    if (!FModel->ReplaceLines(change.first, change.removed, std::move(rows), Sorting)) {
        RichEdit1Change(FEditor);
    }
    ShowTally();
}

void TForm1::ListView1ColumnClick(int column)
{
    if (column < 0 || column > 1) {
        return;
    }
    TBusyCursor busy;
    Sorting.column = column;
    Sorting.ascending[column] = Sorting.ascending[column] != 0 ? 0 : 1;
    FModel->sort(Sorting.column, SortingOrder());
    ShowSortArrow();
}

void TForm1::N1Click()
{
    TBusyCursor busy;
    Sorting.column = -1;
    RichEdit1Change(nullptr);
}

void TForm1::N2Click()
{
    const bool resultsShown = PageControl1->currentWidget() == TabSheet1;
    S1->setEnabled(resultsShown);
    N5->setEnabled(resultsShown);
}

void TForm1::N3Click()
{
    FDict->Clear();
    LoadDictionaries();
    RichEdit1Change(nullptr);
}

void TForm1::N14Click()
{
    RichEdit1->copy();
}

void TForm1::PopupMenu2Popup()
{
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
    if (!QFileInfo(path).isFile()) {
        ShowMessage(QuotedMessage(path, WindowText(texts::kNotAFile)));
        return;
    }
    TBusyCursor busy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EUiError(QuotedMessage(path, WindowText(texts::kCannotRead)) + file.errorString());
    }
    // Each form of the text lives only until the next is made, and the old rows go before the new text
    // comes in, so a million lines are never held twice over.
    QString text;
    {
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            throw EUiError(QuotedMessage(path, WindowText(texts::kCannotRead)) + file.errorString());
        }
        // Undecodable bytes do not stop the load: they arrive as replacement characters.
        std::string utf8 =
            zarn::DecodeUnknownText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        bytes = QByteArray();
        text = QString::fromStdString(utf8);
    }
    FModel->SetRows({});
    FRowsCurrent = false;
    FEditor->setPlainText(std::move(text));
}

void TForm1::ToolButton1Click()
{
    const QStringList files = RunFileDialog(*OpenDialog1);
    if (!files.isEmpty()) {
        RichEditDD1Drop(files);
    }
}

void TForm1::ToolButton2Click()
{
    SaveDialog1->selectFile(ProposedTsvFileName(QDate::currentDate()));
    const QStringList files = RunFileDialog(*SaveDialog1);
    if (!files.isEmpty()) {
        SaveResultsTsv(files.first(), FModel->Rows(), this);
    }
}

void TForm1::CopyResults()
{
    TBusyCursor busy;
    QGuiApplication::clipboard()->setText(ResultsClipboardText(FModel->Rows()));
}

// Lenient reading and the summary page

void TForm1::CreateLenientItem()
{
    N16 = NewSeparator("N16");
    N15 = NewItem("N15", texts::kLenientReading, QKeySequence(), -1);
    N15->setCheckable(true);
    N2->addActions({N16, N15});
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addPermanentWidget(StatusPanel2);

    FReading = LoadLenientSetting() ? zarn::Reading::Lenient : zarn::Reading::Exact;
    N15->setChecked(FReading == zarn::Reading::Lenient);
    ShowReadingInStatusBar();
    ConnectGuarded(N15, &QAction::triggered, this, &TForm1::N15Click);
}

void TForm1::ShowReadingInStatusBar()
{
    const bool lenient = FReading == zarn::Reading::Lenient;
    StatusPanel2->setText(lenient ? WindowText(texts::kLenientStatus) : QString());
    StatusPanel2->setVisible(lenient);
}

void TForm1::N15Click()
{
    FReading = N15->isChecked() ? zarn::Reading::Lenient : zarn::Reading::Exact;
    SaveLenientSetting(FReading == zarn::Reading::Lenient);
    ShowReadingInStatusBar();
    // Whoever turns the reading over while looking at the summary wants to see it change there.
    QWidget* const page = PageControl1->currentWidget();
    RichEdit1Change(nullptr);
    if (page == TabSheet3) {
        PageControl1->setCurrentWidget(TabSheet3);
    }
}

void TForm1::CreateSummaryPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, WindowText(texts::kSummaryPage));

    FSummaryModel = new TSummaryModel(this);
    FSummaryModel->SetSummary(zarn::SummariseRows({}));
    ListView2 = new QTableView(TabSheet3);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setModel(FSummaryModel);
    ListView2->setItemDelegateForColumn(2, new TShareBarDelegate(ListView2));
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setWordWrap(false);
    ListView2->setTabKeyNavigation(false);
    ListView2->verticalHeader()->hide();
    ListView2->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView2->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    QHeaderView* header = ListView2->horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(0, 150);
    header->resizeSection(1, 70);
    header->setStretchLastSection(true);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    N17 = NewItem("N17", texts::kCopyToClipboard, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    PopupMenu4->addAction(N17);
    ConnectGuarded(N17, &QAction::triggered, this, &TForm1::CopySummary);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView2, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ShowPopup(ListView2, PopupMenu4, pos); });
    TPopupShortcuts::Install(ListView2, PopupMenu4);

    auto* layout = new QVBoxLayout(TabSheet3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView2);
}

void TForm1::UpdateSummary()
{
    if (FSummaryModel != nullptr) {
        FSummaryModel->SetSummary(FModel->CarrierSummary());
    }
}

void TForm1::CopySummary()
{
    QGuiApplication::clipboard()->setText(FSummaryModel->ClipboardText());
}
