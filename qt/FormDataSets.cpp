// TForm1's choice of data set: ﾂｰﾙ(&T)'s submenu "電話番号辞書(&D)" with one radio item per set the last
// load found, the offer of the other set in the status bar, the note on a result cell, and saying once
// that a remembered set is gone. What a set is, which one is in use and what the notes say is the core's
// (ZarnDataSets.h, ZarnListSession.h, ZarnRowNote.h).
#include "zarn_tel_u.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include "DataSetSetting.h"
#include "ResultModel.h"
#include "WindowText.h"
#include "ZarnApplication.h"
#include "ZarnDataSetTexts.h"
#include "ZarnRowNote.h"

namespace set_texts = zarn::data_set_texts;

void TForm1::CreateDataSetMenu()
{
    DataSetMenu1 = new QMenu(WindowText(set_texts::kMenu), this);
    DataSetMenu1->setObjectName(QStringLiteral("DataSetMenu1"));
    DataSetMenu1->setAccessibleName(WindowText(set_texts::kMenuAccessible));
    // At the end of the menu, after the reading switch: the keys that reach the items above stay as they were.
    N2->addMenu(DataSetMenu1);
    FDataSetItems = new QActionGroup(this);
    FDataSetItems->setExclusive(true);

    DataSetOffer1 = new QToolButton(StatusBar1);
    DataSetOffer1->setObjectName(QStringLiteral("DataSetOffer1"));
    DataSetOffer1->setAutoRaise(true);
    DataSetOffer1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DataSetOffer1->setAccessibleName(WindowText(set_texts::kMenuAccessible));
    DataSetOffer1->setCursor(Qt::PointingHandCursor);
    DataSetOffer1->hide();
    StatusBar1->addPermanentWidget(DataSetOffer1);
    ConnectGuarded(DataSetOffer1, &QToolButton::clicked, this, &TForm1::DataSetOfferClick);

    FModel->SetNotes([this](std::size_t place) { return QString::fromStdString(FSession->ResultNoteAt(place)); });
    FSession->ChooseDataSet(LoadDataSetSetting());
}

void TForm1::ShowDataSets()
{
    // The set remembered is gone: said once, and the default remembered instead.
    if (const auto fellBack = FSession->TakeFallBack()) {
        SaveDataSetSetting(FSession->ChosenDataSet());
        ShowMessage(QString::fromStdString(*fellBack));
    }
    for (QAction* item : FDataSetItems->actions()) {
        FDataSetItems->removeAction(item);
        delete item;
    }
    const zarn::DataSets& sets = FSession->Sets();
    for (std::size_t i = 0; i < sets.All().size(); ++i) {
        const zarn::DataSets::Set& set = sets.All()[i];
        // An access key per item: 1 to 9, then none.
        const QString key = i < 9 ? QStringLiteral("(&%1)").arg(i + 1) : QString();
        auto* item = new QAction(FromCp932(set.title) + key, FDataSetItems);
        item->setObjectName(QStringLiteral("DataSetItem%1").arg(i + 1));
        item->setCheckable(true);
        item->setChecked(i == sets.InUseIndex());
        item->setData(QString::fromStdString(set.folder.name));
        DataSetMenu1->addAction(item);
        ConnectGuarded(item, &QAction::triggered, this, [this, name = set.folder.name] { ChooseDataSet(name); });
    }
    ShowDataSetOffer();
}

void TForm1::ChooseDataSet(const std::string& name)
{
    FSession->ChooseDataSet(name);
    SaveDataSetSetting(name);
    // As "電話番号辞書を再読込": the set's plug-ins read again, the list resolved again.
    N3Click();
}

void TForm1::ShowDataSetOffer()
{
    const zarn::DataSets::Set* offered = FSession->Sets().Offered();
    const std::size_t rows = FSession->OtherSetWouldResolve();
    if (offered != nullptr && rows > 0) {
        DataSetOffer1->setText(QString::fromStdString(zarn::DataSetOfferText(*offered, rows)));
        DataSetOffer1->setToolTip(QString::fromStdString(zarn::DataSetOfferHint(*offered)));
        DataSetOffer1->setAccessibleDescription(DataSetOffer1->text());
    }
    DataSetOffer1->setVisible(offered != nullptr && rows > 0);
}

void TForm1::DataSetOfferClick()
{
    if (const zarn::DataSets::Set* offered = FSession->Sets().Offered()) {
        ChooseDataSet(offered->folder.name);
    }
}
