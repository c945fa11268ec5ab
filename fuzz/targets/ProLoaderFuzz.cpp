// Fuzzes the pseudo-code loader with its verifier and the script's init run: a file it takes
// is run to its end; one it refuses is reported.
#include "fuzz/FuzzSupport.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        InitScriptEngine();
        RegisterBuiltins();
        return true;
    }();
    (void)ready;
    const int shown = fuzz::Messages();
    const std::string path = fuzz::InputFile(data, size, "FUZZ.PRO");
    CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), path);
    if (!script)
        fuzz::Check(fuzz::Messages() > shown || !CommandFile::LastLoadProblem().empty(),
                    "a refused file is reported");
    TerminateAllCommandFiles();
    return 0;
}
