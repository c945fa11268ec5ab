// The pseudo-code file: written field by field from a ProImage (read back by the format's one
// reader, script/pcode/ProRead.h).
#pragma once

#include "ccomp/Diagnostics.h"
#include "ccomp/ProImage.h"

#include <string>
#include <vector>

namespace ccomp {

std::vector<uint8_t> SerializePro(const ProImage& image);

// Writes the file through the program's save (common/FileSave.h): a failure keeps no
// half-written file. False with a reason on failure.
bool SaveProFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace ccomp
