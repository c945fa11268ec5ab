// The one reader of the pseudo-code file: every field in the order the compiler writes it, each
// checked as it is read, into the image the loader builds its script from and the lister shows.
#pragma once

#include "script/pcode/ProImage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pro {

struct ProReadError {
    std::string field;   // the field where reading stopped
    size_t offset = 0;   // the byte offset there
    bool cutShort = false; // the file ends inside the field; otherwise the field's value is refused
    std::string problem; // what is wrong with it, naming the field
};

// Reads a whole file's bytes; false with the error when a field is cut short or refused (a text
// longer than its limit, a symbol class or an init-data type that does not exist, no source
// file, bytes after the last field).
bool ReadPro(const std::vector<uint8_t>& bytes, ProImage& image, ProReadError& error);

} // namespace pro
