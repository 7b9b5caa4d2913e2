#include "ZarnLoader.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "ZarnCp932Literal.h"
#include "ZarnDate.h"
#include "ZarnDynLib.h"
#include "ZarnFileSearch.h"
#include "ZarnMessages.h"
#include "ZarnTextCodec.h"
#include "tel_abi.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zarn {
namespace {

constexpr std::string_view kApplicationHeading = Cp932Literal<messages::kApplicationHeading>;
constexpr std::string_view kDataHeading = Cp932Literal<messages::kDataHeading>;
constexpr std::string_view kReadingSuffix = Cp932Literal<messages::kReadingSuffix>;

// The six exports, looked up in this order; a library lacking any one is not a plug-in.
struct PluginExports {
    tel_gettel_fn gettel = nullptr;
    tel_getDate_fn getDate = nullptr;
    tel_getURL_fn getURL = nullptr;
    tel_getCount_fn getCount = nullptr;
    tel_getCareer_fn getCareer = nullptr;
    tel_getSummary_fn getSummary = nullptr;

    bool Resolve(const TZarnDynLib& lib)
    {
        return (gettel = lib.Function<tel_gettel_fn>("gettel")) != nullptr &&
               (getDate = lib.Function<tel_getDate_fn>("getDate")) != nullptr &&
               (getURL = lib.Function<tel_getURL_fn>("getURL")) != nullptr &&
               (getCount = lib.Function<tel_getCount_fn>("getCount")) != nullptr &&
               (getCareer = lib.Function<tel_getCareer_fn>("getCareer")) != nullptr &&
               (getSummary = lib.Function<tel_getSummary_fn>("getSummary")) != nullptr;
    }
};

// A caller-owned ShortText, cleared whole before every call: a plug-in that sets a length but writes
// fewer bytes yields NULs there (made visible by ReplaceControlBytes), never what the stack or an earlier
// call left, and one that writes nothing yields the empty text. The length byte (at most 255) never
// reaches past the buffer.
class ShortText {
public:
    unsigned char* Buffer()
    {
        std::memset(FBytes, 0, sizeof FBytes);
        return FBytes;
    }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(FBytes + 1), FBytes[0]); }

private:
    unsigned char FBytes[TEL_SHORTTEXT_SIZE];
};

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

}  // namespace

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
    TZarnDynLib lib = TZarnDynLib::Open(path);
    if (!lib)
        return false;
    PluginExports fn;
    if (!fn.Resolve(lib))
        return false;

    PrepareCodec();
    const std::string pathText = PathText(path);
    // Made now: when memory runs out, converting or even copying its text might fail for the same reason,
    // while throwing a copy of a ready error allocates nothing of its own.
    const PluginLoadError outOfMemory(QuotedMessage(PathUtf8(path), messages::kOutOfMemory));
    const auto abandon = [&]() noexcept {
        lib.Close();
        Quietly([&] { host.HideProgress(); });
        Quietly([&] { host.SetStatusText({}); });
    };
    try {
        std::size_t replaced = 0;  // control bytes made visible in this plug-in's texts
        ShortText text;
        fn.getSummary(text.Buffer());
        std::string summary = text.Text();
        replaced += ReplaceControlBytes(summary);
        fn.getURL(text.Buffer());
        std::string url = text.Text();
        replaced += ReplaceControlBytes(url);
        std::string date;
        if (!FormatOleDate(fn.getDate(), date)) {
            throw PluginLoadError(QuotedMessage(PathUtf8(path), messages::kBadDate));
        }

        host.AppendInfoLine(pathText);
        host.AppendInfoLine("  " + summary);
        host.AppendInfoLine("  " + date);
        host.AppendInfoLine("  " + url);

        const std::int32_t count = fn.getCount();
        if (count < 0) {
            throw PluginLoadError(QuotedMessage(PathUtf8(path), messages::kNegativeCount) + std::to_string(count));
        }
        if (count > kMaxPluginRows) {
            const auto& parts = messages::kTooManyRows;
            throw PluginLoadError(QuotedMessage(PathUtf8(path), parts[0]) + std::to_string(count) +
                                  std::string(parts[1]) + std::to_string(kMaxPluginRows) + std::string(parts[2]));
        }
        host.ShowProgress(count);

        fn.getSummary(text.Buffer());
        std::string statusSummary = text.Text();
        ReplaceControlBytes(statusSummary);  // the same text as above, counted there
        host.SetStatusText("  " + PathText(path.filename()) + " (" + statusSummary + std::string(kReadingSuffix));

        ShortText key;
        std::string carrier;
        for (std::int32_t i = 0; i < count; ++i) {
            fn.getCareer(text.Buffer(), i);
            fn.gettel(key.Buffer(), i);
            carrier = text.Text();
            replaced += ReplaceControlBytes(carrier);
            dict.AddString(key.Text(), carrier);
            host.StepProgress();
        }
        if (replaced > 0) {
            const auto& parts = messages::kControlsReplaced;
            host.AppendInfoLine("  " + ToCp932(parts[0]) + std::to_string(replaced) + ToCp932(parts[1]) +
                                kControlReplacement + ToCp932(parts[2]));
        }
        host.DataSetRead(DataSetInfo{pathText, summary, date, url});
    } catch (const PluginLoadError&) {
        abandon();
        throw;
    } catch (const std::bad_alloc&) {
        abandon();
        throw outOfMemory;
    } catch (const std::exception& error) {
        abandon();
        throw PluginLoadError(QuotedMessage(PathUtf8(path), messages::kReadFailed) + ErrorMessage(error));
    } catch (...) {
        abandon();
        throw;
    }
    // Every text has been copied into dict: nothing of the library is referenced after this.
    lib.Close();
    return true;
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

        TZarnFileSearch search;
#ifdef _WIN32
        // The scan speaks UTF-8 on Windows (see ZarnFileSearch): no file name depends on the ANSI code page.
        search.OnFind = [&](const std::string& path) {
            loaded +=
                LoadDictionaryFile(dict, host, std::filesystem::path(std::u8string(path.begin(), path.end()))) ? 1 : 0;
        };
        const std::u8string dir = pluginDir.u8string();
        search.Directory.assign(dir.begin(), dir.end());
#else
        search.OnFind = [&](const std::string& path) { loaded += LoadDictionaryFile(dict, host, path) ? 1 : 0; };
        search.Directory = pluginDir.string();
#endif
        search.Mask = PluginMask();
        search.Recursive = false;
        search.Execute();
        if (loaded == 0)
            host.AppendInfoLine(NoPluginLine(pluginDir));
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
