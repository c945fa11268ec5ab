// A readable listing of a pseudo-code file: every field, the symbols, scopes, line table and
// the disassembled code.
#pragma once

#include "ccomp/ProImage.h"

#include <string>

namespace ccomp {

std::string ListPro(const ProImage& image);
// Only the disassembled code, one instruction a line ("0005  PUSH global 0 count").
std::string Disassemble(const ProImage& image);

} // namespace ccomp
