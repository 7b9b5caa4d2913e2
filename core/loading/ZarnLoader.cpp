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

// A plug-in that took the reader program down (crash, silence, a write past its buffer) or that the reader
// could not be started for. Named like any plug-in that failed, but the scan goes on with the next file.
class PluginReaderError : public PluginLoadError {
public:
    using PluginLoadError::PluginLoadError;
};

// Reading one plug-in through the reader program: its information lines onto the page, its rows into the
// dictionary, every value it gave checked here as if the calls had been made here. Whatever goes wrong
// midway ends the reader, hides the progress and clears the status text before the error propagates;
// running out of memory becomes a PluginLoadError that says so.
class PluginReading {
public:
    // path is plug-in index of the session's list.
    PluginReading(TZarnTreeArrayString& dict, LoaderHost& host, TZarnReaderSession& session, std::size_t index,
                  const std::filesystem::path& path)
        : FDict(dict),
          FHost(host),
          FSession(session),
          FIndex(index),
          FPath(path),
          // Made now: when memory runs out, converting or even copying its text might fail for the same
          // reason, while throwing a copy of a ready error allocates nothing of its own.
          FOutOfMemory(QuotedMessage(PathUtf8(path), messages::kOutOfMemory))
    {}

    // False when the file is no plug-in (nothing was said to the host then).
    bool Run()
    {
        try {
            return Read();
        } catch (const PluginLoadError&) {
            Abandon();
            throw;
        } catch (const ReaderFailure& failure) {
            Abandon();
            throw PluginReaderError(Failed(failure.what()));
        } catch (const std::bad_alloc&) {
            Abandon();
            throw FOutOfMemory;
        } catch (const std::exception& error) {
            Abandon();
            throw PluginLoadError(Failed(ErrorMessage(error)));
        } catch (...) {
            Abandon();
            throw;
        }
    }

private:
    bool Read()
    {
        FReader = &FSession.ReaderFor(FIndex);
        const TZarnReaderProcess::Message first = FReader->Next();
        if (first.type == reader::Frame::NotAPlugin)
            return false;
        reader::PluginHeader header;
        if (first.type != reader::Frame::Header || !reader::DecodeHeader(first.payload, header))
            throw ReaderFailure(std::string(messages::kReaderBroken));
        const DataSetInfo info = ShowInformation(header);
        CheckCount(header.count);
        FHost.ShowProgress(header.count);
        ShowStatus(header.statusSummary);
        ReadRows(header.count);
        AppendReplacedLine();
        AppendProvenanceLines();
        FHost.DataSetRead(info);
        return true;
    }

    // The four lines of the page: the path, the summary, the date and the address.
    DataSetInfo ShowInformation(const reader::PluginHeader& header)
    {
        DataSetInfo info{PathText(FPath), header.summary, {}, header.url};
        FReplaced += ReplaceControlBytes(info.summary);
        FReplaced += ReplaceControlBytes(info.url);
        if (!FormatOleDate(header.date, info.date))
            throw PluginLoadError(QuotedMessage(PathUtf8(FPath), messages::kBadDate));
        FHost.AppendInfoLine(info.path);
        FHost.AppendInfoLine("  " + info.summary);
        FHost.AppendInfoLine("  " + info.date);
        FHost.AppendInfoLine("  " + info.url);
        return info;
    }

    void CheckCount(std::int32_t count) const
    {
        if (count < 0) {
            throw PluginLoadError(QuotedMessage(PathUtf8(FPath), messages::kNegativeCount) + std::to_string(count));
        }
        if (count > kMaxPluginRows) {
            const auto& parts = messages::kTooManyRows;
            throw PluginLoadError(QuotedMessage(PathUtf8(FPath), parts[0]) + std::to_string(count) +
                                  std::string(parts[1]) + std::to_string(kMaxPluginRows) + std::string(parts[2]));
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
                throw ReaderFailure(std::string(messages::kReaderBroken));
            std::string_view payload = message.payload;
            while (!payload.empty()) {
                std::string_view key, text;
                if (left == 0 || !reader::TakeText(payload, key) || !reader::TakeText(payload, text))
                    throw ReaderFailure(std::string(messages::kReaderBroken));
                carrier.assign(text);
                FReplaced += ReplaceControlBytes(carrier);
                FDict.AddString(key, carrier);
                FFingerprint.Add(key, carrier);
                --left;
                FHost.StepProgress();
            }
        }
    }

    // When control bytes were made visible, a fifth line says how many.
    void AppendReplacedLine()
    {
        if (FReplaced == 0)
            return;
        const auto& parts = messages::kControlsReplaced;
        FHost.AppendInfoLine("  " + ToCp932(parts[0]) + std::to_string(FReplaced) + ToCp932(parts[1]) +
                             kControlReplacement + ToCp932(parts[2]));
    }

    // A data set the program ships says which of its parts rest on public lists and which are inferred.
    void AppendProvenanceLines()
    {
        for (const std::string& line : ProvenanceLines(FFingerprint))
            FHost.AppendInfoLine(line);
    }

    std::string Failed(std::string_view reason) const
    {
        return QuotedMessage(PathUtf8(FPath), messages::kReadFailed) + std::string(reason);
    }

    void Abandon() noexcept
    {
        FSession.Abandon();
        Quietly([&] { FHost.HideProgress(); });
        Quietly([&] { FHost.SetStatusText({}); });
    }

    TZarnTreeArrayString& FDict;
    LoaderHost& FHost;
    TZarnReaderSession& FSession;
    const std::size_t FIndex;
    const std::filesystem::path& FPath;
    const PluginLoadError FOutOfMemory;
    TZarnReaderProcess* FReader = nullptr;
    std::size_t FReplaced = 0;        // control bytes made visible in this plug-in's texts
    DataSetFingerprint FFingerprint;  // of the rows as they go into the dictionary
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

std::string PathText(const std::filesystem::path& path)
{
    return ToCp932(PathUtf8(path));
}

bool LoadDictionaryFile(TZarnTreeArrayString& dict, LoaderHost& host, const std::filesystem::path& path)
{
    if (!IsExistingFile(path))
        return false;
    PrepareCodec();
    TZarnReaderSession session({path});
    return PluginReading(dict, host, session, 0, path).Run();
}

int LoadDictionaries(TZarnTreeArrayString& dict, LoaderHost& host, std::string_view appTitle,
                     const std::filesystem::path& pluginDir)
{
    int loaded = 0;
    host.BeginBusy();
    try {
        host.BeginInfoUpdate();
        host.ClearInfo();
        host.AppendInfoLine(kApplicationHeading);
        host.AppendInfoLine(std::string(appTitle) + " Version " + GetVersionValue("FileVersion"));
        host.AppendInfoLine(GetVersionValue("LegalCopyright"));
        host.AppendInfoLine(GetVersionValue("Comments"));
        host.AppendInfoLine({});
        host.AppendInfoLine(kDataHeading);

        const std::vector<std::filesystem::path> plugins = FindPlugins(pluginDir);
        PrepareCodec();
        TZarnReaderSession session(plugins);
        // A plug-in that took the reader down is named at the end, once every other plug-in is in.
        std::string readerFailures;
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            try {
                loaded += PluginReading(dict, host, session, i, plugins[i]).Run() ? 1 : 0;
            } catch (const PluginReaderError& error) {
                readerFailures += (readerFailures.empty() ? "" : "\n") + std::string(error.what());
            }
        }
        if (loaded == 0)
            host.AppendInfoLine(NoPluginLine(pluginDir));
        if (!readerFailures.empty())
            throw PluginLoadError(readerFailures);
    } catch (...) {
        Quietly([&] { host.HideProgress(); });
        Quietly([&] { host.SetStatusText({}); });
        Quietly([&] { host.EndInfoUpdate(); });
        Quietly([&] { host.EndBusy(); });
        throw;
    }
    host.HideProgress();
    host.SetStatusText({});
    host.EndInfoUpdate();
    host.EndBusy();
    return loaded;
}

}  // namespace zarn
