// One compile: a command file to its pseudo-code file beside it (same directory and base name,
// extension "PRO"). Every message goes through the callback; a failed compile leaves no
// pseudo-code file that could pass for up to date.
#pragma once

#include "ccomp/ProImage.h"

#include <functional>
#include <string>

namespace ccomp {

struct CompileRequest {
    std::string source;     // the command file
    std::string defines;    // "N" or "N=v", ';'-separated, recorded in the file as given
    std::string includes;   // directories, ';'-separated, recorded in the file as given
    std::string programDir; // searched last for include files
    std::function<void(const char*)> message;
    bool write = true;      // false: compile into image only
};

// The pseudo-code path of a command file: its extension replaced by "PRO" (added when none).
std::string ProPathFor(const std::string& source);

// 0 when the pseudo-code file was written (or, without write, the image is complete).
int Compile(const CompileRequest& request, ProImage* image = nullptr);

} // namespace ccomp
