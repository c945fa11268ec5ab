// The user-program commands: which section of PROG.INI a command's hot key names.
#include "frame/main/UserPrograms.h"

#include "common/INIStream.h"
#include "common/Paths.h"
#include "frame/main/DebuggerServices.h"
#include "platform/Directories.h"

#include <string>

// Turns a command id into a hot key number and walks the "Prog" sections for that key; the section
// found stays current in the stream, which is how the debugger call learns which program to run.
bool FindUserProgram(INIStream& file, uint16_t hotkey)
{
    const std::string kept = file.section;
    for (SectionIterator it(file, "Prog"); it.Current(); it.Next()) {
        file.section = it.Current();
        uint16_t key = 0;
        file >> INIGet("Hotkey", key, 0);
        if (key == hotkey)
            return true;
    }
    file.section = kept;
    return false;
}

void RunUserProgramCommand(uint32_t id)
{
    if (id < FirstUserProgramCommand || id > LastUserProgramCommand)
        return;
    INIStream file(ResolvePath(ProgramDir() + "PROG.INI"));
    // 21811 - 21810 gives hot key 1.
    if (FindUserProgram(file, static_cast<uint16_t>(id - (FirstUserProgramCommand - 1))))
        DbgRunUserProgram(&file);
    else
        DbgUserProgramNotFound();
}
