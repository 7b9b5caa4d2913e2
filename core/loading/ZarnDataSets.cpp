/*
 * Finds the sub-folders that hold plug-ins, loads them into separate dictionaries and turns the
 * dates and summaries they report into titles, limit sentences and information lines. Scan builds
 * the list and Select moves the index of the set in use; ReadOthers and SetInUsePlugins then fill
 * in what the loads reported. All but Select finish in NameSets, which rebuilds the titles and the
 * newest-first list of pointers into FSets that Lookup walks. Folder names and summaries are
 * handled as UTF-8, while finished text is code page 932, so conversion happens where the two are
 * joined.
 */
#include "ZarnDataSets.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "ZarnFileSearch.h"
#include "ZarnMessages.h"
#include "ZarnResolve.h"
#include "ZarnTextCodec.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;

// Whether dir holds a file the loader would read (the same search as the loader's, not recursive).
bool HoldsPlugin(const fs::path& dir)
{
    // The search has no early stop: the callback only raises this flag, and the rest of the folder
    // is still walked.
    bool found = false;
    TZarnFileSearch search;
    search.Directory = PathUtf8(dir);
    search.Mask = PluginMask();
    search.Recursive = false;
    search.OnFind = [&found](const std::string&) { found = true; };
    search.Execute();
    return found;
}

std::string NameOf(const fs::path& path)
{
    return PathUtf8(path.filename());
}

// Full-width ASCII letters and digits (U+FF10-FF19, FF21-FF3A, FF41-FF5A) as ASCII, in UTF-8.
std::string NarrowAlphanumerics(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
        // These characters take three bytes in UTF-8, so a sequence cut off at the end of the text
        // fails the length test and is copied byte by byte.
        if (i + 2 < utf8.size() && b(0) == 0xEF && (b(1) == 0xBC || b(1) == 0xBD)) {
            // Rebuilds the code point: EF BC 91 gives 0xF000 | 0xF00 | 0x11 = 0xFF11, the
            // full-width 1, which becomes 0xFF11 - 0xFF00 + 0x20 = 0x31, the ASCII '1'.
            const unsigned full = 0xF000u | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
            if ((full >= 0xFF10 && full <= 0xFF19) || (full >= 0xFF21 && full <= 0xFF3A) ||
                (full >= 0xFF41 && full <= 0xFF5A)) {
                out.push_back(static_cast<char>(full - 0xFF00 + 0x20));
                // The loop's own increment steps over the third byte.
                i += 2;
                continue;
            }
        }
        out.push_back(utf8[i]);
    }
    return out;
}

// The short form of one summary (UTF-8): the part in brackets at its end, or the summary without
// "電話番号"; letters and digits half-width.
std::string ShortSummary(std::string_view utf8)
{
    std::string text(utf8);
    for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"(", ")"}, {"（", "）"}}) {
        if (text.ends_with(close)) {
            const std::size_t at = text.rfind(open);
            // Empty brackets do not count: "()" has at = 0 and 0 + 1 + 1 < 2 is false, while
            // "(PHS)" passes with 2 < 5 and yields the three bytes between. Because rfind takes
            // the last opening bracket, nested brackets give the innermost part.
            if (at != std::string::npos && at + open.size() + close.size() < text.size()) {
                return NarrowAlphanumerics(
                    std::string_view(text).substr(at + open.size(), text.size() - at - open.size() - close.size()));
            }
        }
    }
    for (std::size_t at; (at = text.find(messages::kSummaryNumbers)) != std::string::npos;)
        text.erase(at, messages::kSummaryNumbers.size());
    // A summary made up of nothing but the removed word is kept whole, so the plug-in still
    // appears in the title.
    return NarrowAlphanumerics(text.empty() ? std::string(utf8) : text);
}

// "yyyy/mm/dd" split; false for any other text.
bool SplitDate(std::string_view date, int& year, int& month, int& day)
{
    if (date.size() != 10 || date[4] != '/' || date[7] != '/')
        return false;
    // With all eight places known to be digits, std::stoi below cannot throw. Month and day ranges
    // are not checked: "2020/13/45" splits too.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (date[i] < '0' || date[i] > '9')
            return false;
    }
    year = std::stoi(std::string(date.substr(0, 4)));
    month = std::stoi(std::string(date.substr(5, 2)));
    day = std::stoi(std::string(date.substr(8, 2)));
    return true;
}

// A load that reports nothing: the other sets are read without a page or a progress bar.
class QuietHost : public LoaderHost {
public:
    std::vector<DataSetInfo> read;
    void DataSetRead(const DataSetInfo& info) override { read.push_back(info); }
};

}  // namespace

std::vector<DataSetFolder> FindDataSets(const fs::path& pluginDir)
{
    std::vector<DataSetFolder> sets{{std::string(), pluginDir}};
    if (pluginDir.empty())
        return sets;
    std::vector<std::pair<std::string, fs::path>> folders;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop just
    // ends, and the sub-folders gathered so far are still used.
    for (fs::directory_iterator it(pluginDir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = NameOf(it->path());
        std::error_code kind;
        if (name.empty() || name[0] == '.' || !it->is_directory(kind))
            continue;
        folders.emplace_back(name, it->path());
    }
    // Directory iteration has no defined order, so sorting is what makes the indices of the sets
    // repeatable.
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [name, dir] : folders) {
        if (HoldsPlugin(dir))
            sets.push_back({std::move(name), std::move(dir)});
    }
    return sets;
}

std::string JapaneseYear(std::string_view date)
{
    int year = 0, month = 0, day = 0;
    if (!SplitDate(date, year, month, day))
        return std::string(date);
    return std::to_string(year) + ToCp932(messages::kYear);
}

std::string JapaneseDate(std::string_view date)
{
    int year = 0, month = 0, day = 0;
    if (!SplitDate(date, year, month, day))
        return std::string(date);
    // Going through int drops leading zeros: "2020/05/28" gives month 5, not 05.
    return std::to_string(year) + ToCp932(messages::kYear) + std::to_string(month) + ToCp932(messages::kMonth) +
           std::to_string(day) + ToCp932(messages::kDay);
}

std::string NewestDate(const std::vector<DataSetInfo>& plugins)
{
    std::string newest;
    // Comparing text gives date order because the year comes first and every part has a fixed
    // width; an empty date sorts before all others.
    for (const DataSetInfo& info : plugins)
        newest = std::max(newest, info.date);
    return newest;
}

std::string DataSetTitle(const std::vector<DataSetInfo>& plugins)
{
    if (plugins.empty())
        return {};
    const auto [first, last] = std::minmax_element(plugins.begin(), plugins.end(),
                                                   [](const auto& a, const auto& b) { return a.date < b.date; });
    std::string when;
    // Dates 2005/03/01 and 2005/11/01 differ but share "2005", so only that year is shown;
    // 2004/03/01 and 2005/11/01 give both years with the span mark between.
    if (first->date == last->date) {
        when = JapaneseDate(first->date);
    } else if (first->date.substr(0, 4) == last->date.substr(0, 4)) {
        when = JapaneseYear(first->date);
    } else {
        when = JapaneseYear(first->date) + ToCp932(messages::kYearSpan) + JapaneseYear(last->date);
    }
    std::string parts;
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
        const std::string part = ShortSummary(DecodeCp932(it->summary));
        if (part.empty())
            continue;
        parts += (parts.empty() ? "" : std::string(messages::kTitleJoin)) + part;
    }
    // The parts are joined as UTF-8 and converted here once; the date text is already in code page
    // 932 and must not be converted again.
    return parts.empty() ? when : when + " (" + ToCp932(parts) + ")";
}

std::string DataSetLimitsText(std::string_view newestDate)
{
    const auto& parts = messages::kDataSetLimits;
    std::string examples;
    // Both bounds are compared as text. 2005/12/31 takes the first examples, 2020/05/28 itself
    // still takes the second, and a later or empty date gets none.
    if (!newestDate.empty() && newestDate < "2006/01/01")
        examples = messages::kDataSetLimitsBefore2006;
    else if (!newestDate.empty() && newestDate <= "2020/05/28")
        examples = messages::kDataSetLimitsBefore2020;
    return JapaneseDate(newestDate) + ToCp932(parts[0]) + ToCp932(examples) + ToCp932(parts[1]);
}

void DataSets::Scan(const fs::path& pluginDir)
{
    FPluginDir = pluginDir;
    FSets.clear();
    for (DataSetFolder& folder : FindDataSets(pluginDir))
        FSets.push_back({std::move(folder), {}, {}, {}, nullptr});
    // Index 0 always exists, since FindDataSets returns the default set even for an empty path.
    FInUse = 0;
    NameSets();
}

// Only the index moves here. Titles, the order used by Lookup and the offered set stay as they
// were until ReadOthers or SetInUsePlugins runs NameSets.
bool DataSets::Select(std::string_view name)
{
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        if (FSets[i].folder.name == name) {
            FInUse = i;
            return true;
        }
    }
    FInUse = 0;
    return false;
}

void DataSets::ReadOthers()
{
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        Set& set = FSets[i];
        // Done before the test for the set in use, so a set that was read as another one earlier
        // gives up its dictionary once it is chosen. Carriers returned by earlier lookups end
        // here.
        set.dict.reset();
        if (i == FInUse)
            continue;
        TZarnTreeArrayString tree;
        QuietHost quiet;
        // The tree and the host live outside the try block, so whatever was read before an
        // exception is still kept below.
        try {
            LoadDictionaries(tree, quiet, messages::kApplicationTitle, set.folder.dir);
        } catch (const std::exception&) {
            // A broken plug-in in a set not in use costs that set its notes; choosing the set says why.
        }
        set.plugins = std::move(quiet.read);
        set.dict = std::make_unique<TZarnFlatTree>(tree);
    }
    // Until this call FNewestFirst may still list sets whose dictionary was reset above.
    NameSets();
}

void DataSets::SetInUsePlugins(std::vector<DataSetInfo> plugins)
{
    FSets[FInUse].plugins = std::move(plugins);
    NameSets();
}

void DataSets::NameSets()
{
    for (Set& set : FSets) {
        // Titles are built afresh on each call, so folder suffixes from an earlier call do not
        // pile up.
        set.title = DataSetTitle(set.plugins);
        set.newestDate = NewestDate(set.plugins);
        if (set.title.empty())
            set.title = ToCp932(set.folder.name.empty() ? NameOf(FPluginDir) : set.folder.name);
    }
    // Two sets of the same name are told apart by their folders.
    for (Set& set : FSets) {
        // Titles change while the loop runs: of two equal ones the first gets its folder, and the
        // second, by then unique, stays as it is.
        const auto same = std::count_if(FSets.begin(), FSets.end(), [&](const Set& s) { return s.title == set.title; });
        if (same > 1)
            set.title += " [" + ToCp932(set.folder.name.empty() ? NameOf(FPluginDir) : set.folder.name) + "]";
    }
    FNewestFirst.clear();
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        if (i != FInUse && FSets[i].dict && FSets[i].dict->RowCount() > 0 && !FSets[i].plugins.empty())
            FNewestFirst.push_back(&FSets[i]);
    }
    // Stability keeps sets of equal date in FSets order, the default set first and then by folder
    // name; sets without a date come last.
    std::stable_sort(FNewestFirst.begin(), FNewestFirst.end(),
                     [](const Set* a, const Set* b) { return a->newestDate > b->newestDate; });
    FOffered = FNewestFirst.empty() ? nullptr : FNewestFirst.front();
}

DataSets::OtherAnswer DataSets::Lookup(std::string_view cp932line, Reading reading) const
{
    for (const Set* set : FNewestFirst) {
        const std::string_view carrier = ResolveLine(*set->dict, cp932line, reading);
        // An unidentified result counts as no answer, so an older set still gets its turn.
        if (!carrier.empty() && carrier != kUnidentified)
            return {set, carrier};
    }
    return {};
}

std::vector<std::string> DataSets::InfoLines() const
{
    std::vector<std::string> lines{{}, ToCp932(messages::kDataSetsHeading)};
    for (std::size_t i = 0; i < FSets.size(); ++i) {
        const Set& set = FSets[i];
        const bool inUse = i == FInUse;
        const std::string folder =
            set.folder.name.empty() ? NameOf(FPluginDir) : NameOf(FPluginDir) + "/" + set.folder.name;
        lines.push_back(ToCp932(inUse ? messages::kDataSetMarkInUse : messages::kDataSetMarkOther) + set.title + " [" +
                        ToCp932(folder) + "]" + (inUse ? ToCp932(messages::kDataSetInUse) : std::string()));
        // What the set cannot know, under its name.
        if (!set.newestDate.empty())
            lines.push_back("      " + DataSetLimitsText(set.newestDate));
    }
    lines.push_back("  " + ToCp932(messages::kDataSetPortability));
    return lines;
}

void DataSetLoadHost::DataSetRead(const DataSetInfo& info)
{
    FRead.push_back(info);
    FInner.DataSetRead(info);
}

void DataSetLoadHost::EndInfoUpdate()
{
    // The plug-ins must be handed over before InfoLines runs, or the set in use would be listed
    // under its previous title. The lines go in before the inner host ends its update.
    FSets.SetInUsePlugins(FRead);
    for (const std::string& line : FSets.InfoLines())
        FInner.AppendInfoLine(line);
    FInner.EndInfoUpdate();
}

}  // namespace zarn
