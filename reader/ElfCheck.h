// A truncated copy of a plug-in (a half-finished download or copy) is refused before it is loaded: the
// system's loader maps the segments its program headers name, and touching a page beyond the end of the
// file raises SIGBUS.
#pragma once

namespace zarn::reader {

// False for an ELF file whose program header table or any of whose segments reaches past the end of the
// file, and for a file that cannot be read. True for anything else, which the system's loader judges.
bool SegmentsWithinFile(const char* path);

}  // namespace zarn::reader
