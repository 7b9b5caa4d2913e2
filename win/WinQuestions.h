// The questions the window asks in boxes of the system's own: each a free function over the owner window,
// so the window's tests can put their own answer in its place.
#pragma once

#include <windows.h>

#include "ZarnSaveQuestion.h"

namespace zarn::win {

// The save question for rows Shift-JIS cannot hold (zarn::ShiftJisQuestionText) in the system's message
// box, its Yes, No and Cancel named after the answers: "UTF-8 で保存", "Shift-JIS で保存 (表せない文字は ?)",
// "ｷｬﾝｾﾙ" (no save). Closing the box is Cancel.
zarn::SaveEncodingChoice ShiftJisSaveQuestion(HWND owner, const zarn::UnmappableLines& lines);

}  // namespace zarn::win
