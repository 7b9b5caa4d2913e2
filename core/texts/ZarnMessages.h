// Every text the core shows a user, in UTF-8, in one place. Error messages stay UTF-8 (EZarnError). Where
// the core hands out code page 932 bytes, the constants compared on every line, the headings and the
// missing key's message are converted while compiling (Cp932Literal); the information page's other lines
// go through ToCp932 as they are built. Fragments are joined around the values the comments show.
#pragma once

#include <string_view>

namespace zarn::messages {

// The program's name: the window's title, the loader's heading line and the tool's --version.
inline constexpr char kApplicationTitle[] = "ZarnNorvane";

// Results that are not a carrier's text.
inline constexpr std::string_view kUnidentified = "特定できません";
inline constexpr std::string_view kNoResult = "結果なし";

// "「" key "」が見つかりません": a key the dictionary does not hold.
inline constexpr std::string_view kOpenQuote = "「";
inline constexpr std::string_view kNotFoundTail = "」が見つかりません";

// The information page and the status text while loading.
inline constexpr std::string_view kApplicationHeading = "[アプリケーション情報]";
inline constexpr std::string_view kDataHeading = "[検索データ情報]";
inline constexpr std::string_view kReadingSuffix = ") を読み込み中...";  // "  " file " (" summary kReadingSuffix
// "  制御文字 " count " 個を「" replacement "」に置き換えました"
inline constexpr std::string_view kControlsReplaced[] = {"制御文字 ", " 個を「", "」に置き換えました"};

// The subject of a message in quotes (QuotedMessage), and what went wrong with a plug-in that could not
// be read: "「" path "」" kReadFailed and one of the reasons below, which the information page also shows
// under the file's path.
inline constexpr std::string_view kPathOpen = "「";
inline constexpr std::string_view kPathClose = "」";
inline constexpr std::string_view kReadFailed = "の読み込みに失敗しました: ";  // then the reason
inline constexpr std::string_view kOutOfMemory = "読み込み中にメモリが足りなくなりました";
inline constexpr std::string_view kBadDate = "日付が正しくありません: ";      // then the value as read
inline constexpr std::string_view kNegativeCount = "件数が負の値です: ";      // then the count
// "件数 " count " は多すぎます (上限 " limit " 件)"
inline constexpr std::string_view kTooManyRows[] = {"件数 ", " は多すぎます (上限 ", " 件)"};
inline constexpr std::string_view kTruncated = "ファイルが途中で切れています (コピーが終わっていないなど)";
// The reasons kReadFailed gives when the plug-in, read in the reader program, took that program down.
// "読み込み中にプラグインが異常終了しました (" what ")", what being "signal N", "exit status N" or the
// Windows exception code.
inline constexpr std::string_view kPluginCrashed[] = {"読み込み中にプラグインが異常終了しました (", ")"};
// "プラグインが " seconds " 秒以上応答しません"
inline constexpr std::string_view kPluginSilent[] = {"プラグインが ", " 秒以上応答しません"};
inline constexpr std::string_view kPluginOverflow = "プラグインが 256 バイトの文字列領域の外に書き込みました";
// The plug-in ended the reader itself (exit inside one of its functions) before its rows were all sent:
// "プラグインが読み込み用プログラムを終了させました (" "exit status N" ")".
inline constexpr std::string_view kPluginExited[] = {"プラグインが読み込み用プログラムを終了させました (", ")"};
// A plug-in still sending rows after the bound on one plug-in's reading: "プラグインの読み込みが " seconds
// " 秒を超えても終わりません"
inline constexpr std::string_view kPluginTooLong[] = {"プラグインの読み込みが ", " 秒を超えても終わりません"};
// The user stopped the load (the progress panel's button).
inline constexpr std::string_view kLoadCancelled = "電話番号辞書の読み込みを中止しました";
inline constexpr std::string_view kReaderBroken = "読み込み用プログラムの出力が壊れています";
// "読み込み用プログラム「" path "」を起動できません: " reason
inline constexpr std::string_view kReaderNotStarted[] = {"読み込み用プログラム", "を起動できません: "};

// Files of the plug-in folder that are no plug-in (listed on the information page, never an error):
// kNotALibrary and the system's words, or kLacksFunction[0] name kLacksFunction[1].
inline constexpr std::string_view kNotALibrary = "ライブラリとして読み込めません: ";
inline constexpr std::string_view kLacksFunction[] = {"辞書プラグインの関数 ", " がありません"};
inline constexpr std::string_view kNotAPlugin = "辞書プラグインではありません";

// The end of the information page after a load that did not read every file: a heading and, per file,
// its path and "  " reason. Plug-ins that failed (nothing of theirs was kept), then files that are no
// plug-in.
inline constexpr std::string_view kFailedHeading = "[読み込めなかった電話番号辞書]";
inline constexpr std::string_view kSkippedHeading = "[読み込まなかったファイル]";
// Under a data set: "  15 バイトより長いキー " count " 件は照合に使われない部分を省きました". A line is
// looked up by its first 15 bytes, so nothing past them can ever match.
inline constexpr std::string_view kLongKeysCut[] = {"15 バイトより長いキー ", " 件は照合に使われない部分を省きました"};

// A short word in the status bar after a reload: kLoadWord[0] loaded kLoadWord[1], or when plug-ins
// failed kLoadFailedWord[0] loaded kLoadFailedWord[1] failed kLoadFailedWord[2] (the message box names
// them, the information page lists them).
inline constexpr std::string_view kLoadWord[] = {"電話番号辞書 ", " 個を読み込みました"};
inline constexpr std::string_view kLoadFailedWord[] = {"電話番号辞書 ", " 個を読み込み、", " 個は読み込めませんでした"};

// No plug-in in the folder: kNoPlugin folder, the folder being kProgramFolderUnknown when not known.
inline constexpr std::string_view kNoPlugin = "電話番号辞書がありません (no dictionary plug-in): ";
inline constexpr std::string_view kProgramFolderUnknown =
    "dll (プログラムの場所が分かりません / program folder unknown)";

// The caution under the results. No data set read: "電話番号辞書が…辞書プラグイン (" mask ") を「" folder "」に…".
inline constexpr std::string_view kNoDictionary[] = {"電話番号辞書が読み込まれていません。辞書プラグイン (", ") を「",
                                                     "」に置いてください。"};
// Data sets read: "結果は " date (or first "～" last) " 時点で…".
inline constexpr std::string_view kDateRangeSeparator = "～";
inline constexpr std::string_view kResultsAsOf[] = {"結果は ",
                                                    " 時点で番号帯が割り当てられていた事業者です。その後、"
                                                    "番号ポータビリティなどでほかの事業者に移った番号もあります。"};

// Where a shipped data set's rows come from (the information page, two lines after the data set's
// lines, short enough for the page's width; see plugin/README.md): what rests on public sources, then
// what is inferred. The mobile tables (090, 080), then the PHS table (070). None for other data sets.
inline constexpr std::string_view kProvenanceMobile[] = {
    "公開資料による: 事業者グループ (ﾄﾞｺﾓ・KDDI/ﾂｰｶｰ・ﾎﾞｰﾀﾞﾌｫﾝ・沖縄ｾﾙﾗｰ)",
    "推定: ﾄﾞｺﾓの地域会社、KDDI かﾂｰｶｰ各社か (大半の番号帯)"};
inline constexpr std::string_view kProvenancePhs[] = {"公開資料による: ｳｨﾙｺﾑとｹｲ･ｵﾌﾟﾃｨｺﾑの番号帯",
                                                      "推定: ﾄﾞｺﾓ(PHS) とほかの事業者の番号帯 (大半)"};
inline constexpr std::string_view kProvenance2020[] = {
    "公開資料による: 総務省の指定状況 (2020年5月28日) のすべての番号帯",
    "推定: なし (番号帯ごとに指定先をそのまま記載)"};

// The tally of the results: "全 " rows " 行: 特定 " resolved " / 特定できません " unidentified " / 結果なし " empty.
inline constexpr std::string_view kTally[] = {"全 ", " 行: 特定 ", " / 特定できません ", " / 結果なし "};
// The same counts where a narrow status bar has no room for kTally: with shorter words, then with the
// numbers alone, in the same order (the whole kTally text is the tool-tip then).
inline constexpr std::string_view kTallyShort[] = {"全 ", " 行: 特定 ", " / 不明 ", " / なし "};
inline constexpr std::string_view kTallyNumbers[] = {"全 ", " 行: ", " / ", " / "};

// The offer of lenient reading in the status bar: [0] rows [1], the rows that lenient reading would
// give a carrier.
inline constexpr std::string_view kLenientOffer[] = {"表記ゆれを許容すると ", " 行を特定できます"};

// Data sets (folders of plug-ins), on the information page: the heading, each set as mark + title + " [" +
// folder + "]" (+ kDataSetInUse for the one in use), each followed by one sentence on what it cannot know:
// date + kDataSetLimits[0] + examples + kDataSetLimits[1]; and last the one on number portability, which
// no set knows.
inline constexpr std::string_view kDataSetsHeading = "電話番号辞書 (データセット):";
inline constexpr std::string_view kDataSetMarkInUse = "  ● ";
inline constexpr std::string_view kDataSetMarkOther = "  ○ ";
inline constexpr std::string_view kDataSetInUse = " (使用中)";
inline constexpr std::string_view kDataSetLimits[] = {"より後に指定された番号帯は分かりません", "。"};
inline constexpr std::string_view kDataSetLimitsBefore2006 = " (070 の携帯電話番号、080 の大半、楽天モバイルの番号)";
inline constexpr std::string_view kDataSetLimitsBefore2020 = " (楽天モバイルの 070-9 や 060 の番号など)";
inline constexpr std::string_view kDataSetPortability =
    "どの辞書も番号ポータビリティは知りません: 結果は番号帯が指定された事業者で、今の契約先とは限りません。";
// The year and date in a set's title: year + kYear, year + kYear + month + kMonth + day + kDay.
inline constexpr std::string_view kYear = "年";
inline constexpr std::string_view kMonth = "月";
inline constexpr std::string_view kDay = "日";
inline constexpr std::string_view kTitleJoin = "・";
inline constexpr std::string_view kYearSpan = "～";
inline constexpr std::string_view kSummaryNumbers = "電話番号";

}  // namespace zarn::messages
