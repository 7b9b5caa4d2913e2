// The command-line tool's texts for a person, in UTF-8, the same on every system: its usage in English
// and in Japanese (chosen by the user's language), and the messages in Japanese that name a file.
#pragma once

#include <string_view>

namespace zarn::cli_texts {

// Supplies fixed wording as views over string literals, so nothing is allocated or formatted here
// and the text lives as long as the program. Each usage text is one finished block that ends with
// its own newline. The offers are arrays of pieces to be joined around values known only at run
// time, and the last text is a prefix for a file name; none of these ends with a newline, so
// whoever prints them has to end the line. Neighbouring literals join with nothing between them,
// so each usage line needs its own \n or it runs into the next.
inline constexpr std::string_view kUsageEnglish =
    "Usage: zarn_tel_cli [OPTION]... [FILE]...\n"
    "Tell the carrier of every telephone number, one number per line, of each FILE (or of standard\n"
    "input when there is no FILE or FILE is -). Writes one row per input line: the result, a TAB and the\n"
    "line as given.\n"
    "\n"
    "  --dll-dir DIR          read the dictionary plug-ins from DIR (default: dll beside this program)\n"
    "  --data-set NAME        use the data set in the sub-folder NAME of that folder (e.g. 2020, the\n"
    "                         designations of 2020-05-28) instead of the plug-ins of the folder itself\n"
    "  --info                 print the information page (version, loaded data sets, the data sets\n"
    "                         to choose from, the one in use marked) and exit; it takes no FILE (bad usage)\n"
    "  --input-encoding ENC   auto (default), utf-8 or cp932. auto takes a file as UTF-8 when all of its\n"
    "                         bytes are valid UTF-8, otherwise as code page 932 (Shift-JIS); a UTF-8\n"
    "                         byte-order mark is dropped and does not decide. Decided per file; a pipe\n"
    "                         on the 64 KiB from its first non-ASCII byte, or on what came before it\n"
    "                         paused for 0.1 s; a terminal on the first line with a non-ASCII byte.\n"
    "                         auto reads a file that starts with a UTF-16 byte-order mark as UTF-16;\n"
    "                         utf-8 and cp932 refuse such a file (exit status 2).\n"
    "  --output-encoding ENC  utf-8 (default) or cp932\n"
    "  --crlf                 end rows with CR LF (default LF)\n"
    "  --lenient              read numbers leniently: skip text before the first digit or '+', read the\n"
    "                         digits across dashes, minus signs, long vowel marks, spaces, dots,\n"
    "                         slashes and parentheses (half- or full-width), stop at any other\n"
    "                         character, and turn +81, 0081 and 010-81 into 0 (\"+81 (0)90\" is 090);\n"
    "                         of several runs of digits the first that can be a Japanese number (0,\n"
    "                         +81 or a bracket before 0, and 10 digits or more) counts, else the first;\n"
    "                         the digits then resolve like a typed line of digits. Off by default.\n"
    "  --summary              after all input, print one row per result instead of the rows: the\n"
    "                         carrier (or \"特定できません\", \"結果なし\"), a TAB, its number of lines, a\n"
    "                         TAB and its share (\"48.2%\", one decimal, rounded half up); largest first,\n"
    "                         ties: carriers in code page 932 byte order, then the two fixed texts\n"
    "  -h, --help             show this text and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "With --output-encoding cp932 --crlf the rows are byte for byte those of the desktop program's TSV\n"
    "export. CR LF, LF and a lone CR each end a line, as in the desktop program; a last line without a\n"
    "line end is a row, and nothing after a final line end is one.\n"
    "Bytes that are not valid in the input encoding become U+FFFD in UTF-8 output; characters with no\n"
    "code page 932 form become '?' in cp932 output, and a warning says how many and where the first was.\n"
    "A FILE that is also the output (zarn_tel_cli f > f, >> f) is refused, as cat does.\n"
    "\n"
    "Exit status: 0 done; 1 a plug-in failed while being read or the output could not be written;\n"
    "2 an input file could not be read or is the output (the other files were still done); 64 bad usage;\n"
    "69 no dictionary plug-in in the folder, or no data set NAME (nothing was read; --info still prints\n"
    "the page).\n";

// States the same contract as the English usage, so a changed option, default, limit or exit
// status has to be edited in both; nothing ties the two together at compile time. The literals
// have no u8 prefix, so they are UTF-8 only if the compiler's execution character set is UTF-8,
// which WriteText relies on when it widens them for a Windows console. Sizes count bytes, not
// characters: the three characters before the first colon take 9 bytes. Descriptions start after
// 25 ASCII columns, and lines are broken by hand because full-width characters usually fill two
// terminal columns.
inline constexpr std::string_view kUsageJapanese =
    "使い方: zarn_tel_cli [オプション]... [ファイル]...\n"
    "各ファイル (ファイルがないか - のときは標準入力) の 1 行 1 件の電話番号について、その番号帯の\n"
    "事業者を調べます。入力 1 行につき 1 行を書き出します: 結果、タブ、入力どおりの行。\n"
    "\n"
    "  --dll-dir DIR          辞書プラグインを DIR から読み込む (既定: このプログラムの隣の dll)\n"
    "  --data-set NAME        そのフォルダーの中のサブフォルダー NAME のデータセットを使う (例: 2020\n"
    "                         は 2020 年 5 月 28 日の指定状況)。既定はフォルダー自体のプラグイン\n"
    "  --info                 情報ページ (バージョン、読み込んだデータ、選べるデータセットと使用中の\n"
    "                         もの) を表示して終了する。ファイルは指定できない (使い方の誤り)\n"
    "  --input-encoding ENC   auto (既定)、utf-8 または cp932。auto は、ファイルのバイトがすべて\n"
    "                         UTF-8 として正しければ UTF-8、そうでなければコードページ 932 (シフト JIS)\n"
    "                         として読む。UTF-8 の BOM は取り除き、判定には使わない。判定はファイル\n"
    "                         ごと。パイプは最初の非 ASCII バイトからの 64 KiB か、入力が 0.1 秒\n"
    "                         途切れるまでに届いた分で、端末は非 ASCII バイトを含む最初の行で判定する。\n"
    "                         UTF-16 の BOM で始まるファイルは auto なら UTF-16 として読み、utf-8 と\n"
    "                         cp932 では読まない (終了ステータス 2)。\n"
    "  --output-encoding ENC  utf-8 (既定) または cp932\n"
    "  --crlf                 行末を CR LF にする (既定は LF)\n"
    "  --lenient              番号を表記ゆれを許容して読む: 最初の数字か '+' より前を読み飛ばし、\n"
    "                         ハイフン、マイナス、長音記号、空白、ピリオド、スラッシュ、かっこ (半角・\n"
    "                         全角) をまたいで数字を読み、ほかの文字で止まる。+81、0081、010-81 は 0\n"
    "                         に読み替える (\"+81 (0)90\" は 090)。数字の並びが複数あれば、日本の番号\n"
    "                         になりうる最初の並び (0、+81 またはかっこと 0 で始まり 10 桁以上) を、\n"
    "                         なければ最初の並びを使う。その数字を入力した数字の行と同じく\n"
    "                         調べる。既定では無効。\n"
    "  --summary              すべての入力の後、行ごとの結果の代わりに結果ごとに 1 行を書き出す: 事業者\n"
    "                         (または \"特定できません\"、\"結果なし\")、タブ、行数、タブ、割合 (\"48.2%\"、\n"
    "                         小数 1 桁、四捨五入)。多い順で、同数なら事業者をコードページ 932 の\n"
    "                         バイト順に並べ、二つの決まった文字列を最後に置く\n"
    "  -h, --help             この説明を表示して終了する\n"
    "  -V, --version          バージョンを表示して終了する\n"
    "\n"
    "--output-encoding cp932 --crlf を付けると、デスクトップ版の TSV 書き出しとバイト単位で同じ行に\n"
    "なります。CR LF、LF、単独の CR はどれも行末で、デスクトップ版と同じです。行末のない最後の行も\n"
    "1 行ですが、最後の行末の後には行はありません。\n"
    "入力の文字コードとして正しくないバイトは UTF-8 出力では U+FFFD になります。コードページ 932 に\n"
    "ない文字は cp932 出力では '?' になり、その数と最初の位置を警告で知らせます。\n"
    "出力先と同じファイル (zarn_tel_cli f > f、>> f) は、cat と同じく読みません。\n"
    "\n"
    "終了ステータス: 0 完了。1 プラグインの読み込みに失敗したか、出力を書き込めなかった。2 入力\n"
    "ファイルを読めなかったか、出力先と同じだった (ほかのファイルは処理済み)。64 使い方の誤り。\n"
    "69 フォルダーに辞書プラグインがないか、データセット NAME がない (何も読んでいない。--info なら\n"
    "ページは表示する)。\n";

// The offer of lenient reading, on standard error after a run read exactly on a terminal: [0] count
// [1], in the user's language as the usage.
inline constexpr std::string_view kLenientOfferEnglish[] = {"with --lenient, ", " more line(s) would get a carrier"};
// The pieces carry their own spaces, so the count goes in bare: 12 gives "--lenient を付けると 12
// 行を特定できます", and in English "with --lenient, 12 more line(s) would get a carrier". Both languages
// put the count between [0] and [1], so one joining order serves either array. A translation that
// needs the count first or last can keep that order by leaving a piece empty, but both arrays must
// still have two elements.
inline constexpr std::string_view kLenientOfferJapanese[] = {"--lenient を付けると ", " 行を特定できます"};

// The offer of another data set, on standard error after a run on a terminal: [0] folder name [1] count
// [2], in the user's language as the usage.
inline constexpr std::string_view kDataSetOfferEnglish[] = {"with --data-set ", ", ",
                                                            " more line(s) would get a carrier"};
// With folder 2020 and count 5 this reads "--data-set 2020 にすると 5 行を特定できます". The folder name comes
// before the count in both languages, so the wording can't swap them without changing the code
// that joins the pieces. The array length is deduced from the initializers: a comma lost between
// two pieces would still compile, merge them into one and leave two elements, so reading [2] would
// run past the end. The option name is part of the text and must match the spelling in the usage.
inline constexpr std::string_view kDataSetOfferJapanese[] = {"--data-set ", " にすると ", " 行を特定できます"};

// "入力ファイルと出力先が同じです: " FILE: an input that is the file the output goes to.
inline constexpr std::string_view kInputIsOutput = "入力ファイルと出力先が同じです: ";

}  // namespace zarn::cli_texts
