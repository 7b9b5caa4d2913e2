// TForm1's choice of data set, as in the Qt window: ﾂｰﾙ(&T)'s submenu "電話番号辞書(&D)" with one radio
// item per set the last load found, remembered in the registry beside the lenient switch (the string
// "DataSet" under HKEY_CURRENT_USER\Software\ZarnNorvane: the set's folder name under dll, empty for the
// default), the offer of the other set in status panel 4, the note of a result cell, and saying once
// that a remembered set is gone. What a set is and what the notes say is the core's.
#include "ZarnWinForm.h"

#include "WinText.h"
#include "ZarnDataSetTexts.h"
#include "ZarnRowNote.h"

namespace zarn::win {
namespace {

constexpr wchar_t kDataSetValue[] = L"DataSet";

std::string LoadDataSetSetting(const std::wstring& key)
{
    wchar_t value[512] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), kDataSetValue, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return WideToUtf8(value);
}

// A setting that cannot be written only fails to be remembered: the choice itself holds this run.
void SaveDataSetSetting(const std::wstring& key, const std::string& name)
{
    const std::wstring value = Utf8ToWide(name);
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), kDataSetValue, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

void TForm1::CreateDataSetMenu()
{
    FDataSetMenu = CreatePopupMenu();
    // At the end of the menu, after the reading switch: the keys that reach the items above stay as they were.
    AppendMenuW(FToolsMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(FDataSetMenu), WideText(data_set_texts::kMenu));
    DrawMenuInWindowFont(FToolsMenu, static_cast<UINT>(GetMenuItemCount(FToolsMenu) - 1), true, -1, false);
    FSession.ChooseDataSet(LoadDataSetSetting(FOptions.settingsKey));
}

void TForm1::ShowDataSets()
{
    if (const auto fellBack = FSession.TakeFallBack()) {
        SaveDataSetSetting(FOptions.settingsKey, FSession.ChosenDataSet());
        ShowMessage(Utf8ToWide(*fellBack));
    }
    while (GetMenuItemCount(FDataSetMenu) > 0)
        DeleteMenu(FDataSetMenu, 0, MF_BYPOSITION);
    // The looks of the items just deleted go with them.
    FDataSetLooks.clear();
    const zarn::DataSets& sets = FSession.Sets();
    const std::size_t count = std::min<std::size_t>(sets.All().size(), kMaxDataSets);
    for (std::size_t i = 0; i < count; ++i) {
        std::wstring text = Cp932ToWide(sets.All()[i].title);
        if (i < 9)
            text += L"(&" + std::to_wstring(i + 1) + L")";
        AppendMenuW(FDataSetMenu, MF_STRING, ID_DATASET_FIRST + static_cast<UINT>(i), text.c_str());
        MENUITEMINFOW radio{};
        radio.cbSize = sizeof radio;
        radio.fMask = MIIM_FTYPE;
        radio.fType = MFT_STRING | MFT_RADIOCHECK;
        SetMenuItemInfoW(FDataSetMenu, static_cast<UINT>(i), TRUE, &radio);
        DrawMenuInWindowFont(FDataSetMenu, static_cast<UINT>(i), true, -1, false);
        FMenuLooks.back()->radio = true;
        FDataSetLooks.push_back(std::move(FMenuLooks.back()));
        FMenuLooks.pop_back();
    }
    if (count > 0)
        CheckMenuRadioItem(FDataSetMenu, ID_DATASET_FIRST, ID_DATASET_FIRST + static_cast<UINT>(count - 1),
                           ID_DATASET_FIRST + static_cast<UINT>(sets.InUseIndex()), MF_BYCOMMAND);
}

void TForm1::ChooseDataSet(std::size_t index)
{
    const auto& all = FSession.Sets().All();
    if (index >= all.size())
        return;
    const std::string name = all[index].folder.name;
    FSession.ChooseDataSet(name);
    SaveDataSetSetting(FOptions.settingsKey, name);
    // As "電話番号辞書を再読込": the set's plug-ins read again, the list resolved again.
    N3Click();
}

std::wstring TForm1::DataSetOfferText() const
{
    const zarn::DataSets::Set* offered = FSession.Sets().Offered();
    const std::size_t rows = FSession.OtherSetWouldResolve();
    return offered == nullptr || rows == 0 ? std::wstring() : Utf8ToWide(zarn::DataSetOfferText(*offered, rows));
}

std::wstring TForm1::DataSetOfferHint() const
{
    const zarn::DataSets::Set* offered = FSession.Sets().Offered();
    const std::wstring text = DataSetOfferText();
    return offered == nullptr || text.empty() ? text : text + L"\n" + Utf8ToWide(zarn::DataSetOfferHint(*offered));
}

void TForm1::DataSetOfferClick()
{
    const zarn::DataSets::Set* offered = FSession.Sets().Offered();
    if (offered == nullptr || FSession.OtherSetWouldResolve() == 0)
        return;
    const auto& all = FSession.Sets().All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (&all[i] == offered) {
            ChooseDataSet(i);
            return;
        }
    }
}

std::wstring TForm1::ResultTipText(std::size_t place) const
{
    // The same notes as the Qt window's result column.
    return Utf8ToWide(FSession.ResultNoteAt(place));
}

}  // namespace zarn::win
