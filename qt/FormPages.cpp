// TForm1's summary page (and its save command) and its lenient-reading switch (in the Tools menu, shown in
// the status bar).
#include "zarn_tel_u.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ElidedLabel.h"
#include "LenientSetting.h"
#include "PopupShortcuts.h"
#include "ResultExport.h"
#include "ResultModel.h"
#include "ResultView.h"
#include "SummaryModel.h"
#include "WindowText.h"
#include "ZarnApplication.h"

namespace texts = zarn::window_texts;

void TForm1::CreateLenientItem()
{
    N16 = NewSeparator("N16");
    N15 = NewItem("N15", texts::kLenientReadingItem, QKeySequence(), -1);
    N15->setCheckable(true);
    N2->addActions({N16, N15});
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addPermanentWidget(StatusPanel2);
    // The offer of lenient reading, while the exact reading leaves rows empty that it would resolve: a
    // flat button at the right end, where "表記ゆれ許容" shows once it is on (never both at once).
    LenientOffer1 = new TElidedButton(StatusBar1);
    LenientOffer1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    LenientOffer1->setObjectName(QStringLiteral("LenientOffer1"));
    LenientOffer1->setAutoRaise(true);
    LenientOffer1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    LenientOffer1->setToolTip(WindowText(texts::kLenientOfferHint));
    // A screen reader names it by what it does; its text, the count, is its description.
    LenientOffer1->setAccessibleName(WindowText(texts::kLenientReading));
    LenientOffer1->setCursor(Qt::PointingHandCursor);
    LenientOffer1->hide();
    StatusBar1->addPermanentWidget(LenientOffer1);
    ConnectGuarded(LenientOffer1, &QToolButton::clicked, this, &TForm1::LenientOfferClick);

    FSession->SetReading(LoadLenientSetting() ? zarn::Reading::Lenient : zarn::Reading::Exact);
    N15->setChecked(FSession->CurrentReading() == zarn::Reading::Lenient);
    ShowReadingInStatusBar();
    ConnectGuarded(N15, &QAction::triggered, this, &TForm1::N15Click);
}

void TForm1::ShowReadingInStatusBar()
{
    const bool lenient = FSession->CurrentReading() == zarn::Reading::Lenient;
    StatusPanel2->setText(lenient ? WindowText(texts::kLenientStatus) : QString());
    StatusPanel2->setVisible(lenient);
}

void TForm1::ShowLenientOffer()
{
    const std::size_t rows = FSession->LenientWouldResolve();
    if (rows > 0) {
        LenientOffer1->setText(FromCp932(zarn::LenientOfferText(rows)));
        // Cut short in a narrow window, the button's tool-tip gives its whole text first.
        LenientOffer1->setToolTip(LenientOffer1->text() + QLatin1Char('\n') + WindowText(texts::kLenientOfferHint));
        LenientOffer1->setAccessibleDescription(LenientOffer1->text());
    }
    LenientOffer1->setVisible(rows > 0);
}

void TForm1::LenientOfferClick()
{
    N15->setChecked(true);
    N15Click();
}

void TForm1::N15Click()
{
    FSession->SwitchReading(N15->isChecked() ? zarn::Reading::Lenient : zarn::Reading::Exact,
                            {.remember = [](zarn::Reading r) { SaveLenientSetting(r == zarn::Reading::Lenient); },
                             .showReading = [this] { ShowReadingInStatusBar(); },
                             .summaryShown = [this] { return PageControl1->currentWidget() == TabSheet3; },
                             .rebuildList = [this] { RichEdit1Change(nullptr); },
                             .showSummary = [this] { PageControl1->setCurrentWidget(TabSheet3); }});
}

void TForm1::CreateSummaryPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, WindowText(texts::kSummaryPage));

    FSummaryModel = new TSummaryModel(this);
    FSummaryModel->SetSummary(zarn::SummariseRows({}));
    ListView2 = new TResultView(TabSheet3);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setModel(FSummaryModel);
    ListView2->setItemDelegateForColumn(2, new TShareBarDelegate(ListView2));
    SetUpReportList(ListView2, 6);
    QHeaderView* header = ListView2->horizontalHeader();
    header->resizeSection(0, 150);
    header->resizeSection(1, 70);
    header->setStretchLastSection(true);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    N17 = NewItem("N17", texts::kCopyToClipboard, QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    PopupMenu4->addAction(N17);
    ConnectGuarded(N17, &QAction::triggered, this, &TForm1::CopySummary);
    AttachPopup(ListView2, PopupMenu4);

    auto* layout = new QVBoxLayout(TabSheet3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView2);
    // Shares of carriers are read here as much as the rows are: the same caution.
    Caution2 = NewCautionLabel(TabSheet3, QStringLiteral("Caution2"));
    layout->addWidget(Caution2);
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

// The save command on the "集計" page writes the summary rather than the rows; the tool button's hint and
// the menu item's caption say which of the two a click saves.
void TForm1::ShowSaveCommand(bool summaryShown)
{
    S1->setText(WindowText(summaryShown ? texts::kSaveSummary : texts::kSaveResults));
    N20->setText(S1->text());
    const QString hint = WindowText(summaryShown ? texts::kSaveSummaryHint : texts::kSaveResultsHint);
    ToolButton2->setToolTip(hint);
    ToolButton2->setAccessibleName(hint);
}

void TForm1::SaveSummary()
{
    SaveDialog1->selectFile(ProposedSummaryFileName(QDate::currentDate()));
    StartSaveDialogWhereTheListCameFrom();
    const QStringList files = RunFileDialog(*SaveDialog1);
    if (!files.isEmpty()) {
        SaveResultFile(files.first(), [this] { return std::optional<std::string>(FSession->SummaryExportBytes()); });
    }
}
