#include "WinNotText.h"

#include "WinSystem.h"
#include "WinText.h"
#include "ZarnNotText.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {

bool MayLoadAsText(const std::wstring& path, const std::function<bool(const std::wstring&)>& ask)
{
    return !zarn::FileIsMostlyNotText(path) ||
           ask(Quoted(path) + L"\n" + WideText(zarn::window_texts::kNotTextQuestion));
}

}  // namespace zarn::win
