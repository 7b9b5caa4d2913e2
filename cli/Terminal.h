// What the tool may write on standard error besides its messages.
#pragma once

namespace zarn::cli {

// Whether a progress line belongs on errFd: only when errFd is a terminal and outFd is not that same
// terminal, where the line would land between the rows.
bool ProgressFitsOn(int outFd, int errFd);

}  // namespace zarn::cli
