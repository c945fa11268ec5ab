// Fuzzes the script compiler on any source text: a failed compile says why.
#include "ccomp/Compiler.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ccomp::CompileRequest request;
    request.source = fuzz::InputFile(data, size, "FUZZ.CMD");
    request.programDir = fuzz::ScratchDir();
    request.write = false;
    int said = 0;
    request.message = [&said](const char*) { ++said; };
    ccomp::ProImage image;
    if (ccomp::Compile(request, &image) != 0)
        fuzz::Check(said > 0, "a failed compile says why");
    return 0;
}
