/*
 * Lets a file through by a sample of its start, or by the caller's answer.
 */
#include "WinNotText.h"

#include "WinSystem.h"
#include "WinText.h"
#include "ZarnNotText.h"
#include "ZarnWindowTexts.h"

namespace zarn::win {

bool MayLoadAsText(const std::wstring& path, std::string_view bytes,
                   const std::function<bool(const std::wstring&)>& ask)
{
    // substr clamps, so a shorter file is judged whole.
    if (!zarn::IsMostlyNotText(bytes.substr(0, zarn::kNotTextSample)))
        return true;
    return ask(Quoted(path) + L"\n" + WideText(zarn::window_texts::kNotTextQuestion));
}

}  // namespace zarn::win
