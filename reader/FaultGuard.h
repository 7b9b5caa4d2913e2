// What the reader does when a plug-in faults: a write into a guard page behind a text buffer is reported
// as an overflow frame before the reader ends; any other fault ends the reader as it would have ended
// anyway (POSIX: by the signal; Windows: with the exception code as exit status, and no error box). A
// plug-in that calls exit is reported as such (an Exited frame) before the reader ends.
#pragma once

#include "FrameWriter.h"

namespace zarn::reader {

void InstallFaultGuard(OutputHandle out);

}  // namespace zarn::reader
