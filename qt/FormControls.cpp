// TForm1's controls: its actions, menus, tool bar, pages, lists, dialogs, status bar and editor, each
// made and wired in a function of its own (the summary page and the lenient switch: FormPages.cpp).
#include "zarn_tel_u.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ElidedLabel.h"
#include "ImageList.h"
#include "InputRedirect.h"
#include "PageKeys.h"
#include "PlaceholderSelection.h"
#include "PopupShortcuts.h"
#include "ResultExport.h"
#include "ResultModel.h"
#include "ResultView.h"
#include "RichEditDD.h"
#include "SortArrowHeader.h"
#include "WindowLayoutSetting.h"
#include "WindowText.h"
#include "ZarnApplication.h"

namespace texts = zarn::window_texts;

namespace {

// The status bar and the information page take the button-face colour.
void UseButtonFace(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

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

// The result list's two columns share the list's width in the proportion they start with (150:300), or
// the one the user left by dragging the header's divider, so neither is off-screen in a small window nor
// an empty band in a maximised one.
class TColumnShare : public QObject {
public:
    TColumnShare(QTableView* list, double firstShare)
        : QObject(list), FList(list), FViewport(list->viewport()), FShare(firstShare)
    {
        FViewport->installEventFilter(this);
        connect(list->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
            if (FApplying || section != 0) {
                return;
            }
            const int total = FList->viewport()->width();
            if (total > 0) {
                FShare = std::clamp(static_cast<double>(FList->horizontalHeader()->sectionSize(0)) / total, 0.1, 0.9);
                Apply();
            }
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport's own pointer: the list may be half destroyed when its viewport's last events come.
        if (watched == FViewport && event->type() == QEvent::Resize) {
            Apply();
        }
        return false;
    }

private:
    void Apply()
    {
        const int total = FList->viewport()->width();
        if (total <= 0) {
            return;
        }
        FApplying = true;
        const int first = static_cast<int>(total * FShare + 0.5);
        FList->horizontalHeader()->resizeSection(0, first);
        FList->horizontalHeader()->resizeSection(1, std::max(total - first, 1));
        FApplying = false;
    }

    QTableView* FList;
    QWidget* FViewport;
    double FShare;
    bool FApplying = false;
};

}  // namespace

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
    // Saving and quitting where people look for them, with the usual keys. Ctrl+S belongs to N20, which
    // does what the tool button does on every page; S1 shows the key in ﾂｰﾙ without taking it.
    N20 = NewItem("N20", texts::kSaveResults, QKeySequence(Qt::CTRL | Qt::Key_S), 8);
    N24 = NewSeparator("N24");
    N21 = NewItem("N21", texts::kExit, QKeySequence(Qt::CTRL | Qt::Key_Q), -1);
    N3 = NewItem("N3", texts::kReloadDictionaries, none, -1);
    N13 = NewSeparator("N13");
    N5 = NewItem("N5", texts::kCopyResults, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    S1 = NewItem("S1", texts::kSaveResults, QKeySequence(Qt::CTRL | Qt::Key_S), 8);
    S1->setShortcutContext(Qt::WidgetShortcut);
    V1 = NewItem("V1", texts::kSaveSheet, none, -1);
    V1->setEnabled(false);

    N1 = NewItem("N1", texts::kUnsorted, none, -1);
    N4 = NewItem("N4", texts::kCopyToClipboard, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    S2 = NewItem("S2", texts::kSaveResults, QKeySequence(Qt::CTRL | Qt::Key_S), 8);

    N22 = NewItem("N22", texts::kUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), -1);
    N23 = NewItem("N23", texts::kRedo, QKeySequence(Qt::CTRL | Qt::Key_Y), -1);
    N25 = NewSeparator("N25");
    N8 = NewItem("N8", texts::kCut, QKeySequence(Qt::CTRL | Qt::Key_X), 0);
    N9 = NewItem("N9", texts::kCopy, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    P1 = NewItem("P1", texts::kPaste, QKeySequence(Qt::CTRL | Qt::Key_V), 2);
    N10 = NewSeparator("N10");
    N11 = NewItem("N11", texts::kSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A), -1);
    N12 = NewSeparator("N12");
    O1 = NewItem("O1", texts::kOpenList, QKeySequence(Qt::CTRL | Qt::Key_O), -1);

    N14 = NewItem("N14", texts::kCopyInformation, QKeySequence(Qt::CTRL | Qt::Key_C), 1);

    ConnectGuarded(N7, &QAction::triggered, this, &TForm1::ToolButton1Click);
    ConnectGuarded(N20, &QAction::triggered, this, &TForm1::ToolButton2Click);
    ConnectGuarded(N21, &QAction::triggered, this, [this] { close(); });
    ConnectGuarded(N3, &QAction::triggered, this, &TForm1::N3Click);
    ConnectGuarded(N5, &QAction::triggered, this, &TForm1::CopyResults);
    ConnectGuarded(S1, &QAction::triggered, this, &TForm1::ToolButton2Click);
    ConnectGuarded(V1, &QAction::triggered, this, &TForm1::V1Click);
    ConnectGuarded(N1, &QAction::triggered, this, &TForm1::N1Click);
    ConnectGuarded(N4, &QAction::triggered, this, &TForm1::CopyListSelection);
    ConnectGuarded(S2, &QAction::triggered, this, &TForm1::ToolButton2Click);
    ConnectGuarded(N22, &QAction::triggered, this, [this] { FEditor->undo(); });
    ConnectGuarded(N23, &QAction::triggered, this, [this] { FEditor->redo(); });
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
    N6->addActions({N7, N20, N24, N21});
    N2 = menuBar()->addMenu(WindowText(texts::kToolsMenu));
    N2->setObjectName(QStringLiteral("N2"));
    N2->addActions({N3, N13, N5, S1, V1});
    ConnectGuarded(N2, &QMenu::aboutToShow, this, &TForm1::N2Click);

    // The popup menus' items stay out of Qt's shortcut map (they belong to no widget); TPopupShortcuts
    // serves their keys while their control has the focus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({N1, N4, S2});

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addActions({N22, N23, N25, N8, N9, P1, N10, N11, N12, O1});
    ConnectGuarded(PopupMenu2, &QMenu::aboutToShow, this, &TForm1::PopupMenu2Popup);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(N14);
    ConnectGuarded(PopupMenu3, &QMenu::aboutToShow, this, &TForm1::PopupMenu3Popup);
}

void TForm1::CreateToolBar()
{
    // Its title is what a screen reader names it by.
    ToolBar1 = addToolBar(WindowText(texts::kToolBarName));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(WindowText(texts::kToolBarName));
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

// The editor's panel on the left and the pages "結果" and "ﾊﾞｰｼﾞｮﾝ" on the right, split at 187 pixels
// (or where the user left the split); both keep their share as the window grows.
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
    // However small the window, the editor shows a whole number beside its scroll bar.
    Panel2->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("090-1234-5678")) + 12 +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    PageControl1 = new QTabWidget(Splitter1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(PageControl1);
    Splitter1->resize(672, Splitter1->height());
    KeepEditorShare(*Splitter1, 187.0 / (672 - Splitter1->handleWidth()));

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
    // The session works on the model's rows, so every change it makes reaches the views.
    FSession = std::make_unique<zarn::ListSession>(FModel->Table(), FOptions.pluginDir);
    FSession->questions.saveEncoding = [this](const zarn::UnmappableLines& lines) {
        return UserChoosesSaveEncoding(this, lines);
    };
    ListView1 = new TResultView(TabSheet1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeader(new TSortArrowHeader(ListView1));
    ListView1->setModel(FModel);
    ListView1->setShowGrid(true);
    ListView1->setSortingEnabled(false);
    SetUpReportList(ListView1, 4);
    // Rows are copied as well as read: Shift and Ctrl with the arrows or a click select several.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView* header = ListView1->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(0, 150);
    header->resizeSection(1, 300);
    new TColumnShare(ListView1, 150.0 / 450.0);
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
    AttachPopup(ListView1, PopupMenu1);
    auto* sheet1Layout = new QVBoxLayout(TabSheet1);
    sheet1Layout->setContentsMargins(0, 0, 0, 0);
    sheet1Layout->addWidget(ListView1);
    Caution1 = NewCautionLabel(TabSheet1, QStringLiteral("Caution1"));
    sheet1Layout->addWidget(Caution1);
    // However small the window, the list shows its header, three rows (above its scroll bar) and its
    // result column whole, and the window is no smaller than that.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
    ListView1->setMinimumSize(header->sectionSize(0) + scrollBar + 2 * ListView1->frameWidth(),
                              header->sizeHint().height() + 3 * ListView1->verticalHeader()->defaultSectionSize() +
                                  scrollBar + 2 * ListView1->frameWidth());
}

// What the results mean, under a list of them: two lines at most, the second cut with "…" where the
// rest does not fit (the tool-tip holds the whole text), so the list keeps its rows in a small window.
QLabel* TForm1::NewCautionLabel(QWidget* page, const QString& name)
{
    auto* label = new TElidedLabel(2, page);
    label->setObjectName(name);
    label->setContentsMargins(4, 2, 4, 2);
    label->setMaximumHeight(2 * QFontMetrics(font()).lineSpacing() + 4);
    return label;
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
    AttachPopup(RichEdit1, PopupMenu3, [this] { PopupMenu3Popup(); });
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

void TForm1::CreateKeyboardPaths()
{
    // Sorting without a mouse: the result list's popup sorts by either column, as a header click does
    // (a second time the other way round).
    N18 = NewItem("N18", texts::kSortByResult, QKeySequence(), -1);
    N19 = NewItem("N19", texts::kSortByNumber, QKeySequence(), -1);
    PopupMenu1->insertActions(N4, {N18, N19});
    ConnectGuarded(N18, &QAction::triggered, this, [this] { ListView1ColumnClick(0); });
    ConnectGuarded(N19, &QAction::triggered, this, [this] { ListView1ColumnClick(1); });

    AddPageKeys(this, PageControl1);

    // Files dropped on a list, and the paste key in one, go to the editor.
    const auto drop = [this](const QStringList& files) { FEditor->OnDrop(files); };
    const auto paste = [this] {
        P1->trigger();
        FEditor->setFocus();
    };
    TInputRedirect::Install(ListView1, drop, paste);
    TInputRedirect::Install(ListView2, drop, paste);
}

void TForm1::CreateStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->installEventFilter(this);

    // Panel 0 (200 pixels) holds the progress bar, 2 pixels in from its top and left edges; it is shown
    // only while a load runs, so the counts have the room otherwise.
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
    // The button that stops the load, beside its bar; it takes no focus from the editor (Esc does the
    // same from the keyboard).
    CancelButton1 = new QToolButton(StatusPanel0);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    CancelButton1->setText(WindowText(zarn::window_texts::kCancelLoadCaption));
    CancelButton1->setToolTip(WindowText(zarn::window_texts::kCancelLoadName) + QStringLiteral(" (Esc)"));
    CancelButton1->setFocusPolicy(Qt::NoFocus);
    CancelButton1->setAutoRaise(false);
    // As tall as the bar: a taller button would make the status bar lay itself out anew when it shows,
    // and a status bar laid out anew while it shows a word shows the counts through that word again.
    CancelButton1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    panelLayout->addWidget(CancelButton1);
    CancelButton1->hide();
    StatusPanel0->hide();

    // The counts yield to the lenient offer in a narrow window: cut with "…", whole in the tool-tip.
    StatusPanel1 = new TElidedLabel(1, StatusBar1);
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
    // A typed, pasted or dropped text the editor refuses is told the way every other failure is.
    FEditor->OnRefused = [](const QString& message) { ZarnApplication::ShowError(message); };
    FEditor->clear();
    FEditor->setPlainText(WindowText(texts::kPlaceholder));
    // A list of numbers never needs a tab character: Tab moves on to the next control.
    FEditor->setTabChangesFocus(true);
    AttachPopup(FEditor, PopupMenu2, [this] { PopupMenu2Popup(); });
    // Installed after the popup's shortcuts, so it sees Ctrl+V before they paste.
    FPlaceholder = new TPlaceholderSelection(FEditor, FEditor->viewport(), [this] { FEditor->selectAll(); });
    connect(FEditor, &TRichEditDD::textChanged, FPlaceholder, &TPlaceholderSelection::TextChanged);
    ConnectGuarded(FEditor, &TRichEditDD::linesChanged, this, &TForm1::RichEdit1LinesChange);
}

void TForm1::SetUpReportList(QTableView* list, int rowPadding)
{
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + rowPadding);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TForm1::AttachPopup(QWidget* control, QMenu* popup, std::function<void()> beforeShow)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [control, popup](QPoint pos) {
        // Scroll areas report the position in their viewport's coordinates.
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        popup->exec(area != nullptr ? area->viewport()->mapToGlobal(pos) : control->mapToGlobal(pos));
    });
    TPopupShortcuts::Install(control, popup, std::move(beforeShow));
}
