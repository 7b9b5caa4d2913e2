// The texts both windows show about data sets (UTF-8): the menu, the notes on a row that another set
// answers or that no set can, the offer to switch, the fall-back. Fragments are joined around the values
// the comments show; titles and dates are those of ZarnDataSets.h.
#pragma once

namespace zarn::data_set_texts {

// ﾂｰﾙ(&T)'s submenu: one radio item per set, its title, with an access key "(&1)", "(&2)", ...
inline constexpr char kMenu[] = "電話番号辞書(&D)";
inline constexpr char kMenuAccessible[] = "電話番号辞書の選択";

// A blank row another set knows: kElsewhere[0] title-in-use kElsewhere[1] date kElsewhere[2] other-title
// kElsewhere[3] carrier kElsewhere[4].
inline constexpr const char* kElsewhere[] = {"結果が空欄: この番号帯は使用中の辞書 ", " にはありません (",
                                             "より後に指定された番号帯です)。", " の辞書では「",
                                             "」です。「ﾂｰﾙ」の「電話番号辞書」で辞書を切り替えると結果に出ます。"};
// A row whose carrier another set names differently: carrier tip, then kOtherName[0] other-title
// kOtherName[1] carrier kOtherName[2].
inline constexpr const char* kOtherName[] = {"\n", " の辞書では、この番号帯は「", "」です。"};
// A blank mobile number no set knows: kMobileUnknown[0] title kMobileUnknown[1] date kMobileUnknown[2].
inline constexpr const char* kMobileUnknown[] = {"結果が空欄: 携帯電話・PHS の番号ですが、この番号帯は使用中の辞書 ",
                                                 " にありません。辞書の日付 (",
                                                 ") より後に指定された番号帯か、指定されていない番号帯です。"};
inline constexpr char kMobileTooShort[] = "結果が空欄: 携帯電話・PHS の番号としては桁が足りません (11 桁で 1 件です)。";
inline constexpr char kMobileTooLong[] = "結果が空欄: 携帯電話・PHS の番号としては桁が多すぎます (11 桁で 1 件です)。";
// A blank row of another kind: kKind[0] kind kKind[1].
inline constexpr const char* kKind[] = {"結果が空欄: ",
                                        "の番号です。電話番号辞書は携帯電話・PHS の番号帯だけを持っています。"};
inline constexpr char kIpPhone[] = "IP 電話 (050)";
inline constexpr char kFreePhone[] = "着信課金 (フリーダイヤルなど: 0120・0800)";
inline constexpr char kUnified[] = "統一番号 (ナビダイヤルなど: 0570)";
inline constexpr char kInfoCharge[] = "情報料代理徴収 (0990)";
inline constexpr char kM2M[] = "M2M 等専用 (020)";
inline constexpr char kPager[] = "無線呼出 (ポケットベル: 0204)";
inline constexpr char kFmc[] = "FMC (0600)";
inline constexpr char kFixed[] = "固定電話";

// The status bar's offer: year + kOffer[0] count kOffer[1]; its tip kOfferHint[0] title kOfferHint[1].
inline constexpr const char* kOffer[] = {"の辞書にすると ", " 行を特定できます"};
inline constexpr const char* kOfferHint[] = {"クリックすると電話番号辞書を「", "」に切り替えます"};

// The remembered set is gone: kFellBack[0] name kFellBack[1] default-title kFellBack[2].
inline constexpr const char* kFellBack[] = {"前回の電話番号辞書「", "」が見つからないため、既定の辞書「",
                                            "」を使います。"};

// The version page: the set in use and the others are the lines of DataSets::InfoLines.

}  // namespace zarn::data_set_texts
