// The reader and whatever a plug-in starts in it end with the program that started the reader, however
// that program ends (even by SIGKILL): an orphaned reader would spin on for ever in a plug-in that hangs,
// and a plug-in's forked child would outlive everything. Windows needs nothing here: the program puts the
// reader into a job object that is killed with the program's last handle to it.
#pragma once

#include "FrameWriter.h"

namespace zarn::reader {

// Linux: the reader receives SIGKILL when the thread of the program that started it ends, and ends at
// once when that program (host, its process id) is already gone. Elsewhere nothing.
void DieWithHost(long host);

// Linux, when the reader leads a process group of its own (the program starts it so): a small watcher
// process, forked before any plug-in is loaded, kills the whole group as soon as the reader ends, so a
// plug-in's forked children end with the reader even when nobody is left to kill them. It holds none of
// the reader's descriptors but standard error. Elsewhere nothing.
void GuardProcessGroup(OutputHandle stream);

}  // namespace zarn::reader
