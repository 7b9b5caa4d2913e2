#include "CliMessages.h"

#include <cerrno>
#include <cstring>

#include "CliOptions.h"
#include "ZarnTally.h"

namespace zarn::cli {
namespace {

std::string Str(std::string_view text)
{
    return std::string(text);
}

std::string Quoted(std::string_view text)
{
    return "'" + Str(text) + "'";
}

}  // namespace

Language UserLanguage()
{
    return UserReadsJapanese() ? Language::Japanese : Language::English;
}

std::string ErrorReason(Language language, int error)
{
    if (language == Language::Japanese) {
        switch (error) {
            case ENOENT: return "ファイルが見つかりません";
            case EACCES:
            case EPERM: return "アクセスが拒否されました";
            case EISDIR: return "フォルダーです";
            case ENOTDIR: return "途中の名前がフォルダーではありません";
            case ENAMETOOLONG: return "名前が長すぎます";
            case EMFILE:
            case ENFILE: return "開いているファイルが多すぎます";
            case ENOMEM: return "メモリーが足りません";
            case ENOSPC: return "ディスクの空きがありません";
            case EIO: return "入出力エラーです";
            default: break;
        }
    }
    return std::strerror(error);
}

std::string CannotOpenMessage(Language language, std::string_view name, int error)
{
    return language == Language::Japanese ? Str(name) + " を開けません: " + ErrorReason(language, error)
                                          : "cannot open " + Str(name) + ": " + ErrorReason(language, error);
}

std::string ReadErrorMessage(Language language, std::string_view name, int error)
{
    return language == Language::Japanese ? Str(name) + " を読み込めません: " + ErrorReason(language, error)
                                          : "error reading " + Str(name) + ": " + ErrorReason(language, error);
}

std::string Utf16MarkMessage(Language language, std::string_view name)
{
    return language == Language::Japanese
               ? Str(name) + " は UTF-16 のバイト順マークで始まっています: --input-encoding auto で読んでください"
               : Str(name) + " starts with a UTF-16 byte-order mark: read it with --input-encoding auto";
}

std::string InputIsOutputMessage(Language language, std::string_view name)
{
    return language == Language::Japanese ? "入力ファイルと出力先が同じです: " + Str(name)
                                          : "the input file is the file the output goes to: " + Str(name);
}

std::string CannotWriteMessage(Language language, std::string_view reason)
{
    return language == Language::Japanese ? "出力を書き込めません: " + Str(reason)
                                          : "cannot write the output: " + Str(reason);
}

std::string CannotReadCommandLineMessage(Language language)
{
    return language == Language::Japanese ? "コマンドラインを読み取れません" : "cannot read the command line";
}

std::string StandardOutputClosedMessage(Language language)
{
    return language == Language::Japanese ? "標準出力が閉じています: 何も書き込めません"
                                          : "standard output is closed: nothing can be written";
}

std::string ReplacementsWarning(Language language, std::uint64_t count, std::uint64_t firstLine,
                                std::string_view firstInput)
{
    if (language == Language::Japanese)
        return "警告: code page 932 で表せない文字 " + zarn::GroupedCount(count) +
               " 個を '?' にして書きました (最初は " + Str(firstInput) + " の " + zarn::GroupedCount(firstLine) +
               " 行目)";
    return "warning: " + zarn::GroupedCount(count) +
           " character(s) have no code page 932 form and were written as '?' (the first on line " +
           zarn::GroupedCount(firstLine) + " of " + Str(firstInput) + ")";
}

std::string LenientOfferMessage(Language language, std::uint64_t lines)
{
    return language == Language::Japanese
               ? "--lenient を付けると " + zarn::GroupedCount(lines) + " 行を特定できます"
               : "with --lenient, " + zarn::GroupedCount(lines) + " more line(s) would get a carrier";
}

std::string DataSetOfferMessage(Language language, std::string_view folder, std::uint64_t lines)
{
    return language == Language::Japanese
               ? "--data-set " + Str(folder) + " にすると " + zarn::GroupedCount(lines) + " 行を特定できます"
               : "with --data-set " + Str(folder) + ", " + zarn::GroupedCount(lines) +
                     " more line(s) would get a carrier";
}

std::string NoDataSetMessage(Language language, std::string_view name, std::string_view dir,
                             const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& set : names)
        list += (list.empty() ? "" : ", ") + set;
    if (language == Language::Japanese)
        return Str(dir) + " にデータセット '" + Str(name) +
               "' はありません (あるもの: " + (list.empty() ? std::string("なし") : list) + ")";
    return "no data set '" + Str(name) + "' in " + Str(dir) +
           " (data sets there: " + (list.empty() ? std::string("none") : list) + ")";
}

std::string StandardInputName(Language language)
{
    return language == Language::Japanese ? "標準入力" : "standard input";
}

std::string TryHelpLine(Language language, std::string_view program)
{
    return language == Language::Japanese ? "詳しくは '" + Str(program) + " --help' を実行してください。\n"
                                          : "Try '" + Str(program) + " --help' for more information.\n";
}

std::string UnknownOptionMessage(Language language, std::string_view option)
{
    return language == Language::Japanese ? "不明なオプションです: " + Quoted(option)
                                          : "unknown option " + Quoted(option);
}

std::string TakesNoValueMessage(Language language, std::string_view option)
{
    return language == Language::Japanese ? "オプション " + Quoted(option) + " には値を付けられません"
                                          : "option " + Quoted(option) + " takes no value";
}

std::string NeedsValueMessage(Language language, std::string_view option)
{
    return language == Language::Japanese ? "オプション " + Quoted(option) + " には値が必要です"
                                          : "option " + Quoted(option) + " needs a value";
}

std::string NeedsFolderMessage(Language language, std::string_view option)
{
    return language == Language::Japanese ? "オプション " + Quoted(option) + " にはフォルダーが必要です"
                                          : "option " + Quoted(option) + " needs a folder";
}

std::string UnknownEncodingMessage(Language language, std::string_view value, std::string_view option, bool allowsAuto)
{
    if (language == Language::Japanese)
        return Quoted(option) + " の文字コード " + Quoted(value) + " は使えません (" +
               (allowsAuto ? "auto、utf-8、cp932 のどれか" : "utf-8 か cp932") + ")";
    return "unknown encoding " + Quoted(value) + " for " + Quoted(option) + " (" +
           (allowsAuto ? "auto, utf-8 or cp932" : "utf-8 or cp932") + ")";
}

std::string InfoTakesNoFileMessage(Language language, std::string_view file)
{
    return language == Language::Japanese ? "オプション '--info' にはファイルを指定できません: " + Quoted(file)
                                          : "option '--info' takes no FILE: " + Quoted(file);
}

}  // namespace zarn::cli
