/*
 * Fills the number dictionary from plug-in libraries and reports the progress to a host.
 * LoadDictionaries writes the heading of the information page, scans one folder and hands each
 * match to LoadDictionaryFile, which opens the library, looks up its exports, reads its
 * description and then copies its rows into the dictionary. Texts leave a plug-in through a
 * ShortText buffer and are copied out before that buffer is used again. The library has to stay
 * open until the last export has been called. Errors pass to the caller only after the host's
 * displays have been put back.
 */
#include "ZarnLoader.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "ZarnDynLib.h"
#include "ZarnFileSearch.h"
#include "ZarnTextCodec.h"
#include "tel_abi.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zarn {
namespace {

// "[アプリケーション情報]"
constexpr std::string_view kApplicationHeading =
    "\x5b\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x8f\xee\x95\xf1\x5d";
// "[検索データ情報]"
constexpr std::string_view kDataHeading = "\x5b\x8c\x9f\x8d\xf5\x83\x66\x81\x5b\x83\x5e\x8f\xee\x95\xf1\x5d";
// ") を読み込み中..."
constexpr std::string_view kReadingSuffix =
    "\x29\x20\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x92\x86\x2e\x2e\x2e";

// The six exports, looked up in this order; a library lacking any one is not a plug-in.
struct PluginExports {
    tel_gettel_fn gettel = nullptr;
    tel_getDate_fn getDate = nullptr;
    tel_getURL_fn getURL = nullptr;
    tel_getCount_fn getCount = nullptr;
    tel_getCareer_fn getCareer = nullptr;
    tel_getSummary_fn getSummary = nullptr;

    // The chain stops at the first missing export, so the later pointers stay null and the object
    // must not be used after false. The pointers are good only while lib stays open.
    bool Resolve(const TZarnDynLib& lib) {
        return (gettel = lib.Function<tel_gettel_fn>("gettel")) != nullptr &&
               (getDate = lib.Function<tel_getDate_fn>("getDate")) != nullptr &&
               (getURL = lib.Function<tel_getURL_fn>("getURL")) != nullptr &&
               (getCount = lib.Function<tel_getCount_fn>("getCount")) != nullptr &&
               (getCareer = lib.Function<tel_getCareer_fn>("getCareer")) != nullptr &&
               (getSummary = lib.Function<tel_getSummary_fn>("getSummary")) != nullptr;
    }
};

// A caller-owned ShortText: the length byte is cleared first, so a plug-in that writes nothing yields
// the empty text rather than whatever the previous call left.
class ShortText {
public:
    // Has to be called before Text(), because the bytes start out uninitialised and this is what
    // gives the length byte its first value.
    unsigned char* Buffer() {
        FBytes[0] = 0;
        return FBytes;
    }
    // Byte 0 is the length and the characters follow it. No terminator is looked for, so a zero
    // byte within the length is kept.
    std::string Text() const { return std::string(reinterpret_cast<const char*>(FBytes + 1), FBytes[0]); }

private:
    unsigned char FBytes[TEL_SHORTTEXT_SIZE];
};

// An OLE Automation date as "yyyy/mm/dd"; false for a value outside the years 1 to 9999.
bool FormatOleDate(double ole, std::string& out) {
    // The whole days count from 30 December 1899; for negative values the fraction is still the time of
    // day, so the day is the value truncated toward zero.
    if (!std::isfinite(ole) || ole < -693593.0 || ole >= 2958466.0) return false;
    // Days since 1 March of year 0 (proleptic Gregorian), then the usual era decomposition.
    const long long days = static_cast<long long>(std::trunc(ole)) + 693899;  // 1899-12-30 is day 693899
    // An era is 400 years, or 146097 days. For 45292.0, days is 739191, which gives era 5,
    // dayOfEra 8706, yearOfEra 23 and dayOfYear 306, and in the end 2024/01/01.
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Years run from March here, so the leap day falls at the end and mp 0 is March. Any five
    // months from there span 153 days. mp 10 and 11 are January and February, which belong to the
    // next calendar year; hence the added 1 below.
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld/%02lld/%02lld", year, month, day);
    out = text;
    return true;
}

// The error_code overload answers false for a missing or unreadable path where the other one would
// throw.
bool IsExistingFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Host calls made while an error is already on its way: one failing must not hide the first error.
template <class Call>
void Quietly(Call&& call) noexcept {
    try {
        std::forward<Call>(call)();
    } catch (...) {
    }
}

}  // namespace

std::string_view PluginMask() {
#if defined(_WIN32)
    return "*.dll";
#elif defined(__APPLE__)
    return "*.dylib";
#else
    return "*.so";
#endif
}

std::filesystem::path ExecutableDir() {
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the buffer size means the path was cut off, so the buffer is doubled
        // until the length comes out smaller.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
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
    if (error) return {};
    return self.parent_path();
#endif
}

std::filesystem::path DefaultPluginDir() { return ExecutableDir() / "dll"; }

std::string PathUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
#else
    return path.native();
#endif
}

std::string PathText(const std::filesystem::path& path) { return ToCp932(PathUtf8(path)); }

bool LoadDictionaryFile(TZarnTreeArrayString& dict, LoaderHost& host, const std::filesystem::path& path) {
    if (!IsExistingFile(path)) return false;
    TZarnDynLib lib = TZarnDynLib::Open(path);
    if (!lib) return false;
    PluginExports fn;
    if (!fn.Resolve(lib)) return false;

    // The host is given code page 932 text, while the error messages below use PathUtf8, since a
    // PluginLoadError carries UTF-8.
    const std::string pathText = PathText(path);
    // Shared by all three handlers. It is noexcept and wraps the host calls so that the handler
    // can still throw its own error. Rows added before the failure stay in dict.
    const auto abandon = [&]() noexcept {
        lib.Close();
        Quietly([&] { host.HideProgress(); });
        Quietly([&] { host.SetStatusText({}); });
    };
    try {
        ShortText text;
        fn.getSummary(text.Buffer());
        const std::string summary = text.Text();
        fn.getURL(text.Buffer());
        const std::string url = text.Text();
        std::string date;
        // The date is checked before the first information line goes out, so a bad date leaves
        // nothing of this plug-in on the page. A negative count is found only after its four lines
        // have been written.
        if (!FormatOleDate(fn.getDate(), date)) {
            throw PluginLoadError(QuotedMessage(PathUtf8(path), "の日付が正しくありません"));
        }

        host.AppendInfoLine(pathText);
        host.AppendInfoLine("  " + summary);
        host.AppendInfoLine("  " + date);
        host.AppendInfoLine("  " + url);

        const std::int32_t count = fn.getCount();
        if (count < 0) {
            throw PluginLoadError(QuotedMessage(PathUtf8(path), "の件数が負の値です: ") + std::to_string(count));
        }
        host.ShowProgress(count);

        // The buffer last held the URL, so the summary is fetched again.
        fn.getSummary(text.Buffer());
        host.SetStatusText("  " + PathText(path.filename()) + " (" + text.Text() + std::string(kReadingSuffix));

        ShortText key;
        // With a count of 0 the loop is skipped, and the plug-in is still reported as read.
        for (std::int32_t i = 0; i < count; ++i) {
            fn.getCareer(text.Buffer(), i);
            fn.gettel(key.Buffer(), i);
            dict.AddString(key.Text(), text.Text());
            host.StepProgress();
        }
        host.DataSetRead(DataSetInfo{pathText, summary, date, url});
    } catch (const PluginLoadError&) {
        // Caught ahead of std::exception so that a message which already names the file is not
        // wrapped a second time.
        abandon();
        throw;
    } catch (const std::exception& error) {
        abandon();
        throw PluginLoadError(QuotedMessage(PathUtf8(path), "の読み込みに失敗しました: ") + ErrorMessage(error));
    } catch (...) {
        abandon();
        throw;
    }
    // Every text has been copied into dict: nothing of the library is referenced after this.
    lib.Close();
    // The progress bar and status text are still showing here; LoadDictionaries clears them after
    // the whole scan.
    return true;
}

void LoadDictionaries(TZarnTreeArrayString& dict, LoaderHost& host, std::string_view appTitle,
                      const std::filesystem::path& pluginDir) {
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
        // The result is dropped on purpose: a matching file that is not a plug-in is passed over
        // without a line on the page.
        search.OnFind = [&](const std::string& path) { LoadDictionaryFile(dict, host, path); };
        search.Mask = PluginMask();
        search.Directory = pluginDir.string();
        search.Recursive = false;
        search.Execute();
    } catch (...) {
        // The same closing calls as on the normal path, each guarded by itself, so one that throws
        // does not keep the others from running.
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
}

}  // namespace zarn
