// What the command-line tool says on standard error, in the language of its --help: Japanese where the
// user reads Japanese (UserReadsJapanese), else English. Each message is built here whole, so the two
// languages say the same things; numbers are grouped by thousands ("7,296") as in the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::cli {

enum class Language { English, Japanese };

// The language of the user's messages, as --help decides it.
Language UserLanguage();

// The reason for an errno value: the system's words in English; in Japanese the usual ones in Japanese
// (a missing file with the words of the window's dialog, ファイルが見つかりません), the system's else.
std::string ErrorReason(Language language, int error);

std::string CannotOpenMessage(Language language, std::string_view name, int error);
std::string ReadErrorMessage(Language language, std::string_view name, int error);
// An input read with a named encoding that starts with a UTF-16 byte-order mark.
std::string Utf16MarkMessage(Language language, std::string_view name);
// An input that is the file the output goes to.
std::string InputIsOutputMessage(Language language, std::string_view name);
std::string CannotWriteMessage(Language language, std::string_view reason);
std::string CannotReadCommandLineMessage(Language language);
std::string StandardOutputClosedMessage(Language language);
// Characters the cp932 output had no form for: how many, and where the first was.
std::string ReplacementsWarning(Language language, std::uint64_t count, std::uint64_t firstLine,
                                std::string_view firstInput);
// How many more lines --lenient would resolve.
std::string LenientOfferMessage(Language language, std::uint64_t lines);
// How many more lines the data set in the sub-folder folder would resolve (--data-set folder).
std::string DataSetOfferMessage(Language language, std::string_view folder, std::uint64_t lines);
// --data-set names no data set of the plug-in folder dir; names: the sets there (sub-folder names).
std::string NoDataSetMessage(Language language, std::string_view name, std::string_view dir,
                             const std::vector<std::string>& names);
// Standard input, as the messages name it.
std::string StandardInputName(Language language);
// The line after a usage error.
std::string TryHelpLine(Language language, std::string_view program);

// The usage errors of ParseCommandLine.
std::string UnknownOptionMessage(Language language, std::string_view option);
std::string TakesNoValueMessage(Language language, std::string_view option);
std::string NeedsValueMessage(Language language, std::string_view option);
std::string NeedsFolderMessage(Language language, std::string_view option);
std::string UnknownEncodingMessage(Language language, std::string_view value, std::string_view option, bool allowsAuto);
std::string InfoTakesNoFileMessage(Language language, std::string_view file);

}  // namespace zarn::cli
