// Data sets: the folders of plug-ins one can choose between. `dll` beside the program is the default set,
// read exactly as the loader reads it (never its sub-folders); every sub-folder of it that holds plug-ins
// is another set (dll/2020 ships the designations of 2020-05-28; a user adds their own there). One set is
// in use at a time; the others are read too, quietly, so that a row the set in use cannot answer can say
// what another set knows of it. They never change a result: they speak only in notes and offers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZarnFlatTree.h"
#include "ZarnLenient.h"
#include "ZarnLoader.h"

namespace zarn {

// One set: a folder of plug-ins.
struct DataSetFolder {
    std::string name;           // UTF-8: empty for the default set (the plug-in folder itself), else the
                                // sub-folder's name, as `--data-set` and the windows' settings name it
    std::filesystem::path dir;  // the folder read
};

// The default set (pluginDir itself, whatever it holds) first, then every sub-folder of pluginDir that
// holds at least one plug-in (PluginMask), in byte order of their names. Hidden folders (a leading '.')
// are no sets; sub-folders of sub-folders are never looked at.
std::vector<DataSetFolder> FindDataSets(const std::filesystem::path& pluginDir);

// The name a set goes by (code page 932), from what its plug-ins say: the date when all share one
// ("2020年5月28日"), else the year they share ("2005年"), else the span of years; then the short forms of
// their summaries, the plug-in read last first (it wins a key both hold): the part in brackets at the end
// of a summary, or the summary without "電話番号", full-width letters and digits made half-width
// ("2005年 (PHS・090・080)"). Empty when no plug-in was read.
std::string DataSetTitle(const std::vector<DataSetInfo>& plugins);

// The newest date of the plug-ins ("yyyy/mm/dd"), or empty.
std::string NewestDate(const std::vector<DataSetInfo>& plugins);

// One plain sentence (code page 932) on what a set of that newest date cannot know: the blocks designated
// after it, with the examples that matter for that date.
std::string DataSetLimitsText(std::string_view newestDate);

// "yyyy/mm/dd" as "2020年5月28日" and as "2020年" (code page 932); other texts unchanged.
std::string JapaneseDate(std::string_view date);
std::string JapaneseYear(std::string_view date);

// The sets of one plug-in folder: which is in use, what each is called, and the others' dictionaries.
class DataSets {
public:
    struct Set {
        DataSetFolder folder;
        std::vector<DataSetInfo> plugins;     // as the last load of the set read them
        std::string title;                    // DataSetTitle, made unique; the folder's name when it has none
        std::string newestDate;               // NewestDate(plugins)
        std::unique_ptr<TZarnFlatTree> dict;  // the others' rows, for notes; never that of the set in use
    };
    // What another set knows of a line the set in use cannot answer.
    struct OtherAnswer {
        const Set* set = nullptr;  // null: no other set knows it
        std::string_view carrier;  // code page 932, valid until the sets are read again
    };

    // Looks for the sets of pluginDir (FindDataSets). The default set is in use.
    void Scan(const std::filesystem::path& pluginDir);
    const std::filesystem::path& PluginDir() const { return FPluginDir; }
    const std::vector<Set>& All() const { return FSets; }
    // Chooses the set in use by its name (empty: the default). False, leaving the default in use, when
    // no set has that name.
    bool Select(std::string_view name);
    std::size_t InUseIndex() const { return FInUse; }
    const Set& InUse() const { return FSets[FInUse]; }

    // Reads every set but the one in use into a dictionary of its own, quietly: a plug-in that fails
    // there costs that set its notes, never the load of the set in use. Names every set read.
    void ReadOthers();
    // The plug-ins the load of the set in use read (the loader host's DataSetRead), for its name.
    void SetInUsePlugins(std::vector<DataSetInfo> plugins);

    // The newest other set that gives the line a carrier, read as reading says, and that carrier.
    OtherAnswer Lookup(std::string_view cp932line, Reading reading) const;
    // The other set offered to the user: the newest other set that holds rows (null when there is none).
    const Set* Offered() const { return FOffered; }
    const TZarnFlatTree* OfferedDict() const { return FOffered ? FOffered->dict.get() : nullptr; }

    // The information page's lines on the sets (code page 932): each set, the one in use marked, and
    // what each cannot know.
    std::vector<std::string> InfoLines() const;

private:
    void NameSets();

    std::filesystem::path FPluginDir;
    std::vector<Set> FSets;
    std::size_t FInUse = 0;
    std::vector<const Set*> FNewestFirst;  // the other sets with rows, newest first
    const Set* FOffered = nullptr;
};

// A loader host that passes everything on to another one and, before the information page is drawn,
// adds the lines on the sets; it also keeps what the load read, for the name of the set in use.
class DataSetLoadHost : public LoaderHost {
public:
    DataSetLoadHost(LoaderHost& inner, DataSets& sets) : FInner(inner), FSets(sets) {}

    void BeginInfoUpdate() override { FInner.BeginInfoUpdate(); }
    void ClearInfo() override { FInner.ClearInfo(); }
    void AppendInfoLine(std::string_view cp932) override { FInner.AppendInfoLine(cp932); }
    void EndInfoUpdate() override;
    void ShowProgress(int maximum) override { FInner.ShowProgress(maximum); }
    void StepProgress() override { FInner.StepProgress(); }
    void HideProgress() override { FInner.HideProgress(); }
    void SetStatusText(std::string_view cp932) override { FInner.SetStatusText(cp932); }
    void BeginBusy() override { FInner.BeginBusy(); }
    void EndBusy() override { FInner.EndBusy(); }
    void DataSetRead(const DataSetInfo& info) override;
    bool CancelRequested() override { return FInner.CancelRequested(); }

private:
    LoaderHost& FInner;
    DataSets& FSets;
    std::vector<DataSetInfo> FRead;
};

}  // namespace zarn
