#include "ZarnLoader.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ZarnCp932Literal.h"
#include "ZarnDate.h"
#include "ZarnFileSearch.h"
#include "ZarnMessages.h"
#include "ZarnNumberKey.h"
#include "ZarnProvenance.h"
#include "ZarnReaderProcess.h"
#include "ZarnTextCodec.h"
#include "ZarnVersion.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zarn {
namespace {

constexpr std::string_view kApplicationHeading = Cp932Literal<messages::kApplicationHeading>;
constexpr std::string_view kDataHeading = Cp932Literal<messages::kDataHeading>;
constexpr std::string_view kReadingSuffix = Cp932Literal<messages::kReadingSuffix>;

// The replacement for a control byte in a plug-in's text. ASCII, so it reads the same in code page 932
// and UTF-8, and below 0x40, so a stray lead byte before it cannot pair with it into a double-byte
// character.
constexpr char kControlReplacement = '?';

// Replaces every control byte (below 0x20, and 0x7F) of a plug-in's text with kControlReplacement, so a
// carrier, summary or address can never break a row or a line of the output: TAB, CR and LF are control
// bytes, and so is the LF behind a lone lead byte that the decoder would otherwise pass on. No byte of a
// double-byte character is one (second bytes are 0x40 and up, never 0x7F). Returns how many it replaced.
std::size_t ReplaceControlBytes(std::string& text)
{
    std::size_t replaced = 0;
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = kControlReplacement;
            ++replaced;
        }
    }
    return replaced;
}

// An OLE Automation date as "yyyy/mm/dd"; false for a value outside the years 1 to 9999.
bool FormatOleDate(double ole, std::string& out)
{
    using namespace std::chrono;
    static constexpr int kFirst = OleDayOf(year{1} / January / 1);
    static constexpr int kLast = OleDayOf(year{9999} / December / 31);
    if (!std::isfinite(ole) || ole < kFirst || ole >= kLast + 1)
        return false;
    // For negative values the fraction is still the time of day, so the day is the value truncated
    // toward zero.
    const year_month_day date = DateOfOleDay(static_cast<int>(std::trunc(ole)));
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    out = text;
    return true;
}

bool IsExistingFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Host calls made while an error is already on its way: one failing must not hide the first error.
template <class Call>
void Quietly(Call&& call) noexcept
{
    try {
        std::forward<Call>(call)();
    } catch (...) {
    }
}

// A double as the message about a bad date shows it ("nan", "inf", "1e+300").
std::string DoubleText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The rows of one plug-in as they arrive, kept aside until the plug-in has been read to its end: only then
// do they go into the dictionary, so one that fails part-way leaves nothing of its own there. Compact (a
// row costs its bytes and two), and replayed in the order the plug-in gave them, so a key it gives twice
// ends with its later carrier as if it had gone into the dictionary at once.
class StagedRows {
public:
    void Add(std::string_view key, std::string_view carrier)
    {
        FBytes += static_cast<char>(key.size());
        FBytes += key;
        FBytes += static_cast<char>(carrier.size());
        FBytes += carrier;
    }
    // A key stored without a carrier: it only makes its beginnings the beginnings of a longer key.
    void AddBeginning(std::string_view key)
    {
        FBytes += static_cast<char>(key.size() | kNoCarrier);
        FBytes += key;
    }
    void CommitTo(TZarnTreeArrayString& dict) const
    {
        std::string_view rest = FBytes;
        while (!rest.empty()) {
            const auto head = static_cast<unsigned char>(rest[0]);
            const std::string_view key = rest.substr(1, head & ~kNoCarrier);
            rest.remove_prefix(1 + key.size());
            if ((head & kNoCarrier) != 0) {
                dict.Add(key, nullptr);
                continue;
            }
            const auto length = static_cast<unsigned char>(rest[0]);
            dict.AddString(key, std::string(rest.substr(1, length)));
            rest.remove_prefix(1 + std::size_t{length});
        }
    }
    void Release() noexcept { std::string().swap(FBytes); }

private:
    // Keys shorter than this are all the staging holds (they are cut to kLineCut + 1 bytes), so the key's
    // length byte has this bit to spare.
    static constexpr unsigned kNoCarrier = 0x80;
    static_assert(kLineCut + 1 < kNoCarrier);
    std::string FBytes;
};

// What reading one plug-in came to.
struct PluginOutcome {
    enum Kind { Loaded, NotAPlugin, Failed } kind;
    std::string reason;  // UTF-8, for NotAPlugin and Failed
};

// Reading one plug-in through the reader program: its rows staged, every value it gave checked here as if
// the calls had been made here, its information lines kept with the rows. CommitRows and ShowLines hand
// both over once the plug-in was read whole. Whatever goes wrong while reading ends the reader, hides the progress and
// clears the status text; the outcome says what happened.
class PluginReading {
public:
    // path is the plug-in at index of the session's list.
    PluginReading(LoaderHost& host, TZarnReaderSession& session, std::size_t index, const std::filesystem::path& path)
        : FHost(host),
          FSession(session),
          FIndex(index),
          FPath(path),
          // Made now: when memory runs out, even building its text might fail for the same reason.
          FOutOfMemory(messages::kOutOfMemory)
    {}

    PluginOutcome Run()
    {
        try {
            return Read();
        } catch (const LoadCancelled&) {  // the whole load stops, no plug-in is to blame
            Abandon();
            throw;
        } catch (const std::bad_alloc&) {
            Abandon();
            return {PluginOutcome::Failed, std::move(FOutOfMemory)};
        } catch (const std::exception& error) {
            Abandon();
            return {PluginOutcome::Failed, ErrorMessage(error)};
        } catch (...) {
            Abandon();
            throw;
        }
    }

    // Once Run said Loaded: the rows into dict (again, into a dictionary made anew after a later plug-in's
    // rows ran it out of memory), then the lines to the host.
    void CommitRows(TZarnTreeArrayString& dict) const { FRows.CommitTo(dict); }
    void ShowLines()
    {
        for (const std::string& line : FLines)
            FHost.AppendInfoLine(line);
        FHost.DataSetRead(FInfo);
    }

private:
    // A reason the plug-in failed for; the reader is ended (Run's handlers).
    class Refused : public EZarnError {
    public:
        using EZarnError::EZarnError;
    };

    PluginOutcome Read()
    {
        FReader = &FSession.ReaderFor(FIndex);
        const TZarnReaderProcess::Message first = FReader->Next();
        if (first.type == reader::Frame::NotAPlugin)
            return NotAPlugin(first.payload);
        reader::PluginHeader header;
        if (first.type != reader::Frame::Header || !reader::DecodeHeader(first.payload, header))
            throw Refused(std::string(messages::kReaderBroken));
        MakeInformation(header);
        CheckCount(header.count);
        FHost.ShowProgress(header.count);
        ShowStatus(header.statusSummary);
        ReadRows(header.count);
        AddCountLines();
        return {PluginOutcome::Loaded, {}};
    }

    // The reader's word on a file that is no plug-in; a truncated copy is a plug-in that failed.
    PluginOutcome NotAPlugin(std::string_view payload)
    {
        using reader::NotAPluginReason;
        const char why = payload.empty() ? '\0' : payload[0];
        std::string detail(payload.empty() ? payload : payload.substr(1));
        ReplaceControlBytes(detail);
        switch (static_cast<NotAPluginReason>(why)) {
            case NotAPluginReason::Truncated: return {PluginOutcome::Failed, std::string(messages::kTruncated)};
            case NotAPluginReason::NotALibrary:
                // The system's words (UTF-8 on POSIX, where they hold the path's bytes; ASCII on Windows).
                return {PluginOutcome::NotAPlugin, std::string(messages::kNotALibrary) + detail};
            case NotAPluginReason::LacksFunction:
                return {PluginOutcome::NotAPlugin,
                        std::string(messages::kLacksFunction[0]) + detail + std::string(messages::kLacksFunction[1])};
        }
        return {PluginOutcome::NotAPlugin, std::string(messages::kNotAPlugin)};
    }

    // The four lines of the page: the path, the summary, the date and the address.
    void MakeInformation(const reader::PluginHeader& header)
    {
        FInfo = DataSetInfo{PathText(FPath), header.summary, {}, header.url};
        FReplaced += ReplaceControlBytes(FInfo.summary);
        FReplaced += ReplaceControlBytes(FInfo.url);
        if (!FormatOleDate(header.date, FInfo.date))
            throw Refused(std::string(messages::kBadDate) + DoubleText(header.date));
        FLines = {FInfo.path, "  " + FInfo.summary, "  " + FInfo.date, "  " + FInfo.url};
    }

    static void CheckCount(std::int32_t count)
    {
        if (count < 0)
            throw Refused(std::string(messages::kNegativeCount) + std::to_string(count));
        if (count > kMaxPluginRows) {
            const auto& parts = messages::kTooManyRows;
            throw Refused(std::string(parts[0]) + std::to_string(count) + std::string(parts[1]) +
                          std::to_string(kMaxPluginRows) + std::string(parts[2]));
        }
    }

    void ShowStatus(std::string statusSummary)
    {
        ReplaceControlBytes(statusSummary);  // the same text as the page's summary, counted there
        FHost.SetStatusText("  " + PathText(FPath.filename()) + " (" + statusSummary + std::string(kReadingSuffix));
    }

    // Rows frames until the end frame, which must come after exactly count rows.
    void ReadRows(std::int32_t count)
    {
        std::int32_t left = count;
        std::string carrier;
        for (;;) {
            const TZarnReaderProcess::Message message = FReader->Next();
            if (message.type == reader::Frame::End && left == 0)
                return;
            if (message.type != reader::Frame::Rows)
                throw Refused(std::string(messages::kReaderBroken));
            std::string_view payload = message.payload;
            while (!payload.empty()) {
                std::string_view key, text;
                if (left == 0 || !reader::TakeText(payload, key) || !reader::TakeText(payload, text))
                    throw Refused(std::string(messages::kReaderBroken));
                StageRow(key, text, carrier);
                --left;
                FHost.StepProgress();
            }
        }
    }

    void StageRow(std::string_view key, std::string_view text, std::string& carrier)
    {
        // A line is looked up by at most its first kLineCut bytes, so a longer key never matches. All it
        // still does is make its first kLineCut bytes the beginning of a longer key (a number that stops
        // there is 特定できません); its first kLineCut + 1 bytes without a carrier do exactly that, in
        // bounded memory whatever the plug-in sends.
        if (key.size() > kLineCut) {
            FRows.AddBeginning(key.substr(0, kLineCut + 1));
            FFingerprint.Add(key, text);
            ++FLongKeys;
            return;
        }
        carrier.assign(text);
        FReplaced += ReplaceControlBytes(carrier);
        FRows.Add(key, carrier);
        FFingerprint.Add(key, carrier);
    }

    // Lines after the four: control bytes made visible, long keys cut, where a shipped data set's rows
    // come from.
    void AddCountLines()
    {
        if (FReplaced > 0) {
            const auto& parts = messages::kControlsReplaced;
            FLines.push_back("  " + ToCp932(parts[0]) + std::to_string(FReplaced) + ToCp932(parts[1]) +
                             kControlReplacement + ToCp932(parts[2]));
        }
        if (FLongKeys > 0) {
            const auto& parts = messages::kLongKeysCut;
            FLines.push_back("  " + ToCp932(parts[0]) + std::to_string(FLongKeys) + ToCp932(parts[1]));
        }
        for (std::string& line : ProvenanceLines(FFingerprint))
            FLines.push_back(std::move(line));
    }

    void Abandon() noexcept
    {
        FRows.Release();
        FSession.Abandon();
        Quietly([&] { FHost.HideProgress(); });
        Quietly([&] { FHost.SetStatusText({}); });
    }

    LoaderHost& FHost;
    TZarnReaderSession& FSession;
    const std::size_t FIndex;
    const std::filesystem::path& FPath;
    std::string FOutOfMemory;
    TZarnReaderProcess* FReader = nullptr;
    DataSetInfo FInfo;
    std::vector<std::string> FLines;  // the page's lines of this data set, shown once it is in
    StagedRows FRows;
    std::size_t FReplaced = 0;        // control bytes made visible in this plug-in's texts
    std::size_t FLongKeys = 0;        // keys longer than kLineCut, cut
    DataSetFingerprint FFingerprint;  // of the rows as the plug-in gave them
};

}  // namespace

// The plug-in candidates of pluginDir (not its subfolders), in byte order of their names: the files the
// mask matches.
static std::vector<std::filesystem::path> FindPlugins(const std::filesystem::path& pluginDir)
{
    std::vector<std::filesystem::path> found;
    TZarnFileSearch search;
#ifdef _WIN32
    // The scan speaks UTF-8 on Windows (see ZarnFileSearch): no file name depends on the ANSI code page.
    search.OnFind = [&](const std::string& path) { found.emplace_back(std::u8string(path.begin(), path.end())); };
    const std::u8string dir = pluginDir.u8string();
    search.Directory.assign(dir.begin(), dir.end());
#else
    search.OnFind = [&](const std::string& path) { found.emplace_back(path); };
    search.Directory = pluginDir.string();
#endif
    search.Mask = PluginMask();
    search.Recursive = false;
    search.Execute();
    std::erase_if(found, [](const std::filesystem::path& path) { return !IsExistingFile(path); });
    return found;
}

std::string_view PluginMask()
{
#if defined(_WIN32)
    return "*.dll";
#elif defined(__APPLE__)
    return "*.dylib";
#else
    return "*.so";
#endif
}

std::filesystem::path ExecutableDir()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::filesystem::path(buffer).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path();
#endif
}

std::filesystem::path DefaultPluginDir()
{
    const std::filesystem::path dir = ExecutableDir();
    return dir.empty() ? dir : dir / "dll";
}

std::string NoPluginLine(const std::filesystem::path& pluginDir)
{
    const std::string folder = pluginDir.empty() ? ToCp932(messages::kProgramFolderUnknown) : PathText(pluginDir);
    return ToCp932(messages::kNoPlugin) + folder;
}

std::string PathUtf8(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
#else
    return path.native();
#endif
}

std::string PathShown(const std::filesystem::path& path)
{
    std::string text = PathUtf8(path);
    ReplaceControlBytes(text);
    return text;
}

std::string PathText(const std::filesystem::path& path)
{
    return ToCp932(PathShown(path));
}

bool LoadDictionaryFile(TZarnTreeArrayString& dict, LoaderHost& host, const std::filesystem::path& path)
{
    if (!IsExistingFile(path))
        return false;
    PrepareCodec();
    TZarnReaderSession session({path}, [&host] { return host.CancelRequested(); });
    PluginReading reading(host, session, 0, path);
    PluginOutcome outcome = reading.Run();
    switch (outcome.kind) {
        case PluginOutcome::Loaded:
            reading.CommitRows(dict);
            reading.ShowLines();
            return true;
        case PluginOutcome::NotAPlugin: return false;
        case PluginOutcome::Failed: break;
    }
    ReplaceControlBytes(outcome.reason);
    throw PluginLoadError(FailureMessage({path, std::move(outcome.reason)}));
}

namespace {

// The page's first six lines: the program, then the heading of the data sets.
void AppendHeading(LoaderHost& host, std::string_view appTitle)
{
    host.AppendInfoLine(kApplicationHeading);
    host.AppendInfoLine(std::string(appTitle) + " Version " + GetVersionValue("FileVersion"));
    host.AppendInfoLine(GetVersionValue("LegalCopyright"));
    host.AppendInfoLine(GetVersionValue("Comments"));
    host.AppendInfoLine({});
    host.AppendInfoLine(kDataHeading);
}

// Reads every plug-in into dict, one after the other, each alone answerable for what goes wrong with it.
LoadReport ReadPlugins(TZarnTreeArrayString& dict, LoaderHost& host, const std::vector<std::filesystem::path>& plugins)
{
    LoadReport report;
    TZarnReaderSession session(plugins, [&host] { return host.CancelRequested(); });
    // The readings whose rows are in dict, kept until the end: when memory runs out while a plug-in's rows
    // go in, dict is made again from these, and nothing of that plug-in stays.
    std::vector<std::unique_ptr<PluginReading>> accepted;
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        auto reading = std::make_unique<PluginReading>(host, session, i, plugins[i]);
        PluginOutcome outcome = reading->Run();
        if (outcome.kind == PluginOutcome::Loaded) {
            bool committed = false;
            try {
                reading->CommitRows(dict);
                committed = true;
            } catch (const std::bad_alloc&) {
                reading.reset();
                dict.Clear();
                for (const auto& earlier : accepted)
                    earlier->CommitRows(dict);
                outcome = {PluginOutcome::Failed, std::string(messages::kOutOfMemory)};
            }
            if (committed) {
                reading->ShowLines();
                accepted.push_back(std::move(reading));
                ++report.loaded;
                continue;
            }
        }
        ReplaceControlBytes(outcome.reason);  // an error's words may hold a line break of their own
        auto& list = outcome.kind == PluginOutcome::Failed ? report.failed : report.skipped;
        list.push_back({plugins[i], std::move(outcome.reason)});
    }
    return report;
}

}  // namespace

namespace {

// The host put right after a load that stops with an error, whatever else fails meanwhile.
void EndFailedLoad(LoaderHost& host)
{
    Quietly([&] { host.HideProgress(); });
    Quietly([&] { host.SetStatusText({}); });
    Quietly([&] { host.EndInfoUpdate(); });
    Quietly([&] { host.EndBusy(); });
}

}  // namespace

LoadReport LoadDictionaries(TZarnTreeArrayString& dict, LoaderHost& host, std::string_view appTitle,
                            const std::filesystem::path& pluginDir)
{
    LoadReport report;
    host.BeginBusy();
    try {
        host.BeginInfoUpdate();
        host.ClearInfo();
        AppendHeading(host, appTitle);
        dict.Clear();
        const std::vector<std::filesystem::path> plugins = FindPlugins(pluginDir);
        PrepareCodec();
        report = ReadPlugins(dict, host, plugins);
        if (report.loaded == 0)
            host.AppendInfoLine(NoPluginLine(pluginDir));
        for (const std::string& line : ProblemLines(report))
            host.AppendInfoLine(line);
    } catch (const LoadCancelled&) {
        // The page ends in why it holds only the data sets above: the rest was not read.
        Quietly([&] {
            host.AppendInfoLine({});
            host.AppendInfoLine(ToCp932(messages::kLoadCancelled));
        });
        EndFailedLoad(host);
        throw;
    } catch (...) {
        EndFailedLoad(host);
        throw;
    }
    host.HideProgress();
    host.SetStatusText({});
    host.EndInfoUpdate();
    host.EndBusy();
    return report;
}

}  // namespace zarn
