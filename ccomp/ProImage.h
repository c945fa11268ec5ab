// The pseudo-code file in memory, under the compiler's names: the image is the format's own
// (script/pcode/ProImage.h), which the one reader of the format fills too.
#pragma once

#include "script/pcode/ProImage.h"

namespace ccomp {

using pro::ProImage;
using pro::ProInitData;
using pro::ProLine;
using pro::ProScope;
using pro::ProSource;
using pro::ProSymbol;

} // namespace ccomp
