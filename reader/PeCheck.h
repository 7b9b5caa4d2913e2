// A truncated copy of a Windows plug-in (a half-finished download or copy): the system refuses it as it
// refuses any file that is no library, so the reader looks first and can name it for what it is.
#pragma once

#include <filesystem>

namespace zarn::reader {

// False for a PE file (it starts with "MZ") whose headers, section table or any section's bytes reach
// past the end of the file, and for a file that cannot be read. True for anything else, which the
// system's loader judges.
bool SectionsWithinFile(const std::filesystem::path& path);

}  // namespace zarn::reader
