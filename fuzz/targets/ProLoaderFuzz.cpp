// Fuzzes the pseudo-code loader with its verifier and the script's init run: a file it takes
// is run, and stopped as the operator would stop it when it runs on (a loop is no fault of the
// loader); one it refuses is reported. A script whose initialisation terminates it (its own
// TerminateScript, or the operator's Stop of a long run) ends silently: that is no refusal.
#include "fuzz/FuzzSupport.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"

#include <memory>

namespace {

int g_pumps = 0;
bool g_terminated = false;

// Called as a terminated script leaves the list.
void NoteTermination(CommandFile*)
{
    g_terminated = true;
}

// The run pumps messages every so many steps: after a few, the operator's Stop.
void StopALongRun()
{
    if (++g_pumps > 16)
        for (auto& script : ScriptList())
            script->stopRequest = 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        InitScriptEngine();
        RegisterBuiltins();
        return true;
    }();
    (void)ready;
    g_pumps = 0;
    g_terminated = false;
    ScriptWindows().pump = &StopALongRun;
    ScriptWindows().unlinkSourceWindows = &NoteTermination;
    const int shown = fuzz::Messages();
    const std::string path = fuzz::InputFile(data, size, "FUZZ.PRO");
    CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), path);
    if (!script)
        fuzz::Check(g_terminated || fuzz::Messages() > shown || !CommandFile::LastLoadProblem().empty(),
                    "a refused file is reported");
    TerminateAllCommandFiles();
    return 0;
}
