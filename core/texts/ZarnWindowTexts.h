// Every text a user sees in the window, in UTF-8, in one place for both windows: the Qt window takes them
// with QString::fromUtf8, the Windows window converts them to UTF-16 once. The core's own messages (results,
// the information page, the caution, errors) are in ZarnMessages.h. Object names are not texts a user
// sees and stay with the code that sets them. Fragments are joined around the values the comments show.
#pragma once

namespace zarn::window_texts {

// The caption after the program's name: kApplicationTitle kVersion file-version.
inline constexpr char kVersion[] = " Version ";

// Menus: MainMenu1's two menus, then the items of the menus and popup menus by item name.
inline constexpr char kFileMenu[] = "ﾌｧｲﾙ(&F)";                        // N6
inline constexpr char kToolsMenu[] = "ﾂｰﾙ(&T)";                        // N2
inline constexpr char kOpenList[] = "電話番号ﾘｽﾄを読み込む(&O)...";    // N7, O1
inline constexpr char kReloadDictionaries[] = "電話番号辞書を再読込";  // N3
inline constexpr char kCopyResults[] = "結果をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ";       // N5
inline constexpr char kSaveResults[] = "結果をﾌｧｲﾙに保存する(&S)...";  // S1, S2
inline constexpr char kUnsorted[] = "並び替えを行わない";              // N1
inline constexpr char kCopyToClipboard[] = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ";         // N4, N17
inline constexpr char kCut[] = "切り取り(&T)";                         // N8
inline constexpr char kCopy[] = "ｺﾋﾟｰ(&C)";                            // N9
inline constexpr char kPaste[] = "貼り付け(&P)";                       // P1
inline constexpr char kSelectAll[] = "全て選択";                       // N11
inline constexpr char kCopyInformation[] = "コピー";                   // N14
inline constexpr char kLenientReading[] = "表記ゆれを許容する";        // N15's name where it is quoted
// Items of the window's own beyond the classic set, each with an access letter (the classic captions above
// stay as they always were).
inline constexpr char kLenientReadingItem[] = "表記ゆれを許容する(&L)";  // N15
inline constexpr char kExit[] = "終了(&X)";                              // N21, in ﾌｧｲﾙ after the save item N20
inline constexpr char kUndo[] = "元に戻す(&U)";                          // N22, the editor's popup
inline constexpr char kRedo[] = "やり直し(&R)";                          // N23, the editor's popup

// Tool bar: the hints of ToolButton1 and ToolButton2.
inline constexpr char kOpenListHint[] = "電話番号ﾘｽﾄを読み込む";
inline constexpr char kSaveResultsHint[] = "結果をﾌｧｲﾙに保存する";

// What a screen reader says for a control: its name, and a short description where the control shows more
// than its name. The tool-bar buttons are named by their hints above, the page tabs by their captions, the
// status bar's counts by the counts themselves.
inline constexpr char kEditorName[] = "電話番号リスト";
inline constexpr char kEditorDescription[] =
    "電話番号を入力してください。1行に1つ。ファイルのドロップでも読み込めます。";
inline constexpr char kResultListName[] = "結果";
inline constexpr char kResultListDescription[] = "入力した電話番号ごとの事業者";
inline constexpr char kSummaryListName[] = "集計";
inline constexpr char kSummaryListDescription[] = "結果ごとの件数と割合";
inline constexpr char kInformationName[] = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr char kInformationDescription[] = "読み込んだ電話番号辞書とその日付";
inline constexpr char kPagesName[] = "ページ";
// A cell of the result list's 電話番号 column: the line as it was typed.
inline constexpr char kNumberCellDescription[] = "入力した行";
inline constexpr char kCountsDescription[] = "結果の件数";
inline constexpr char kProgressName[] = "電話番号辞書の読み込み";
// The progress panel's button that stops a load (Esc does the same), and what a screen reader reads.
inline constexpr char kCancelLoadCaption[] = "中止";
inline constexpr char kCancelLoadName[] = "電話番号辞書の読み込みを中止";
inline constexpr char kToolBarName[] = "ツールバー";
// The tool bar's button for the buttons that do not fit (shown only in a very narrow window).
inline constexpr char kMoreToolButtonsName[] = "ツールバーのほかのボタン";

// Sorting from the keyboard: the result list's popup items that sort as a click on a column's header does.
inline constexpr char kSortByResult[] = "結果で並び替え(&R)";      // N18
inline constexpr char kSortByNumber[] = "電話番号で並び替え(&N)";  // N19

// Pages: the tabs of PageControl1.
inline constexpr char kResultsPage[] = "結果";
inline constexpr char kVersionPage[] = "ﾊﾞｰｼﾞｮﾝ";
inline constexpr char kSummaryPage[] = "集計";

// The editor's text until the user types, and the window's font (before the fallbacks with Japanese glyphs).
inline constexpr char kPlaceholder[] = "<電話番号を入力してください>";
inline constexpr char kWindowFont[] = "ＭＳ Ｐゴシック";

// Dialogs: the filters' names (each window adds the patterns its dialog wants), and the question both
// windows ask when Shift-JIS cannot hold the results (the Qt window names its two buttons; the Windows
// window's are the system's Yes, No and Cancel: Yes for UTF-8, No for Shift-JIS with "?").
inline constexpr char kAllFilesFilter[] = "全てのﾌｧｲﾙ(*.*)";
inline constexpr char kTsvFilesFilter[] = "TSVﾌｧｲﾙ(*.tsv)";
// kShiftJisQuestion[0] line kShiftJisQuestion[1] text kShiftJisQuestion[2] count kShiftJisQuestion[3]: the
// first line of the file that Shift-JIS cannot hold (its text cut when long) and how many there are.
inline constexpr const char* kShiftJisQuestion[] = {
    "結果の ", " 行目「", "」に Shift-JIS で表せない文字が含まれています (全部で ",
    " 行)。\nShift-JIS で保存するとその文字は失われます。\n\nUTF-8 で保存しますか?"};
inline constexpr char kSaveAsUtf8[] = "UTF-8 で保存";
inline constexpr char kSaveAsShiftJisLossy[] = "Shift-JIS で保存 (表せない文字は ?)";
inline constexpr char kCancel[] = "ｷｬﾝｾﾙ";

// Saving the summary: on the "集計" page the save command writes the summary, and says so; the name
// the dialog proposes is the date, kSummaryFileSuffix and ".tsv".
inline constexpr char kSaveSummary[] = "集計をﾌｧｲﾙに保存する(&S)...";
inline constexpr char kSaveSummaryHint[] = "集計をﾌｧｲﾙに保存する";
inline constexpr char kSummaryFileSuffix[] = "_集計";

// Saving an opened spreadsheet file (.csv, .tsv) back with the results as a last column: the save
// dialog's filter for it (the file's own pattern added), the new column's name, the name proposed (the
// file's name with kSheetFileSuffix before its extension), the question when no column reads as
// telephone numbers (the columns' names to choose from), and what the window says it used:
// kSheetColumnUsed[0] name kSheetColumnUsed[1] number kSheetColumnUsed[2] kSheetColumnUsed[3] with a
// header; number kSheetColumnNumber kSheetColumnUsed[3] without one (also a column's name then).
inline constexpr char kSaveSheet[] = "読み込んだﾌｧｲﾙに結果の列を加えて保存(&V)...";  // V1
inline constexpr char kSheetFilter[] = "読み込んだﾌｧｲﾙに結果の列を加える";
inline constexpr char kSheetColumnName[] = "事業者";
inline constexpr char kSheetFileSuffix[] = "_事業者";
inline constexpr char kSheetChooseColumn[] = "電話番号の列を選んでください:";
inline constexpr const char* kSheetColumnUsed[] = {"「", "」(", " 列目)", " を電話番号の列として、結果の列を加えました。"};
inline constexpr char kSheetColumnNumber[] = " 列目";

// List headers: the result list and the summary list.
inline constexpr char kResultColumn[] = "結果";
inline constexpr char kNumberColumn[] = "電話番号";
inline constexpr char kCountColumn[] = "件数";
inline constexpr char kShareColumn[] = "割合";

// Tool-tips of the result list's cells: an empty result, an unidentified one, a carrier.
inline constexpr char kEmptyResultTip[] =
    "結果が空欄: この番号の番号帯は電話番号辞書にありません"
    "(固定電話などの番号、辞書の日付より後に割り当てられた番号帯、番号ではない行)。";
inline constexpr char kUnidentifiedTip[] = "特定できません: 番号が短く、番号帯を一つに決められません"
                                           "(辞書にある番号帯の途中までしか入力されていません)。";
inline constexpr char kCarrierTip[] = "辞書の日付の時点でこの番号帯が割り当てられていた事業者です。"
                                      "番号ポータビリティなどで、現在はほかの事業者の番号になっている場合があります。";

// The status bar while lenient reading is on.
inline constexpr char kLenientStatus[] = "表記ゆれ許容";

// The offer of lenient reading: the tool-tip of an empty result that lenient reading would resolve (in
// place of kEmptyResultTip), and the status bar button's own tip (its text is messages::kLenientOffer).
inline constexpr char kLenientWouldResolveTip[] =
    "結果が空欄: 全角の記号や番号の前後の文字など、表記ゆれのため番号として読めません。"
    "「ﾂｰﾙ」メニューの「表記ゆれを許容する」をオンにすると特定できます。";
inline constexpr char kLenientOfferHint[] = "クリックすると「表記ゆれを許容する」をオンにします";

// A file that is mostly not text, before it is loaded: "「" path "」", a line break and this.
inline constexpr char kNotTextQuestion[] = "テキストファイルではないようです。読み込みますか?";

// Messages. After a quoted path ("「" path "」" and one of these): a path that is there but is no file
// (a folder), and one that is not there at all (the words of the open dialogs for a name not found).
inline constexpr char kNotAFile[] = "はﾌｧｲﾙではありません。";
inline constexpr char kFileNotFound[] = "\nファイルが見つかりません。";
// A drop of several files loads the first: kDropIgnored[0] count kDropIgnored[1], the files left out.
inline constexpr const char* kDropIgnored[] = {"最初のファイルだけを読み込みました (ほかの ",
                                               " 個のファイルは読み込んでいません)"};
// A paste whose text could not be had from the clipboard within the time the window waits for it.
inline constexpr char kClipboardUnreadable[] =
    "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を読み取れません (ｸﾘｯﾌﾟﾎﾞｰﾄﾞを持つﾌﾟﾛｸﾞﾗﾑが応答しません)。入力欄は変わっていません。";
// A list opened with NUL characters, shown as U+FFFD: "「" path "」" kNulsReplacedHead count kNulsReplacedTail.
inline constexpr char kNulsReplacedHead[] = "の NUL 文字 ";
inline constexpr char kNulsReplacedTail[] = " 個を置き換えました";
inline constexpr char kCannotRead[] = "を読み込めません。";        // then the system's reason
inline constexpr char kCannotSave[] = "に結果を保存できません。";  // then the reason
// Why a save cannot go ahead: kTargetFolder "「" folder "」" and one of the three tails, or a reason alone.
inline constexpr char kTargetFolder[] = "保存先のフォルダ";
inline constexpr char kFolderMissingTail[] = "がありません。";
inline constexpr char kReadOnlyFileSystemTail[] = "は読み取り専用のファイルシステムにあります。";
inline constexpr char kNoWritePermissionTail[] = "に書き込む権限がありません。";
inline constexpr char kFolderMissing[] = "保存先のフォルダがありません。";
inline constexpr char kNoWritePermission[] = "書き込む権限がありません。";
inline constexpr char kDiskFull[] = "ディスクの空き容量が足りません。";
inline constexpr char kReadOnlyFileSystem[] = "読み取り専用のファイルシステムです。";
// Failures outside the program's own errors.
inline constexpr char kOutOfMemory[] = "メモリが足りません。";
inline constexpr char kUnknownError[] = "不明なエラーが発生しました。";
inline constexpr char kNegativeProgressMaximum[] = "進行状況の最大値が負です: ";  // then the value
inline constexpr char kClipboardFailed[] = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰできません。";        // then the system's reason
inline constexpr char kRichEditMissing[] = "Msftedit.dll を読み込めません。";
// A text longer than the Qt window's input editor holds: kTextTooLong[0] limit kTextTooLong[1].
inline constexpr const char* kTextTooLong[] = {
    "テキストが長すぎるため入力欄に入れられません (上限 ",
    " 文字)。これより大きなファイルはコマンドライン版 zarn_tel_cli で調べてください。"};

}  // namespace zarn::window_texts
