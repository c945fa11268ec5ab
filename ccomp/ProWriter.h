// The pseudo-code file: written field by field from a ProImage, and read back the same way
// (for the lister and the tests), each field checked as it is read.
#pragma once

#include "ccomp/Diagnostics.h"
#include "ccomp/ProImage.h"

#include <string>
#include <vector>

namespace ccomp {

std::vector<uint8_t> SerializePro(const ProImage& image);

// Reads a whole file's bytes. On failure: false, and error names the field that failed and the
// byte offset where reading stopped.
bool ParsePro(const std::vector<uint8_t>& bytes, ProImage& image, std::string& error);

// Writes the file through the program's save (common/FileSave.h): a failure keeps no
// half-written file. False with a reason on failure.
bool SaveProFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace ccomp
