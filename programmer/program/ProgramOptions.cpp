// The programming options' variables and keys.
#include "programmer/program/ProgramOptions.h"

#include "common/OptionKeys.h"
#include "programmer/program/FunctionTree.h"

// Holds the programming options as global variables that the run code reads directly, with their
// start values, their option keys and their reset.
uint8_t InsertTest = 0;
uint8_t ReverseBytes = 0;
uint8_t BlankCheck = 0;
uint8_t VerifyAfterProgram = 0;
uint8_t VerifyAfterRead = 0;
uint8_t BeepOnOpError = 1;
uint8_t BeepOnOpComplete = 0;
uint8_t ReloadFile = 0;
// An index into the buffer list that may outlive the buffer it named, so its users compare it with
// the list's size first.
uint32_t LastBufferNum = 0;

void RegisterProgramOptionKeys()
{
    RegisterOptionKey("InsertTest", InsertTest);
    RegisterOptionKey("ReverseBytes", ReverseBytes);
    RegisterOptionKey("BlankCheck", BlankCheck);
    RegisterOptionKey("VerifyAfterProgram", VerifyAfterProgram);
    RegisterOptionKey("VerifyAfterRead", VerifyAfterRead);
    RegisterOptionKey("LastBufferNum", LastBufferNum);
    RegisterOptionKey("BeepOnOpError", BeepOnOpError);
    RegisterOptionKey("BeepOnOpComplete", BeepOnOpComplete);
    RegisterOptionKey("ReloadFile", ReloadFile);
}

void InitProgramModule()
{
    // Called for its effect alone; ExitProgramModule destroys the root again.
    FunctionTreeRoot();
    RegisterProgramOptionKeys();
}

void ExitProgramModule()
{
    DestroyFunctionTreeRoot();
}

// Repeats the initial values above; a new option must be added in both places and to the keys.
void ResetProgramOptions()
{
    InsertTest = ReverseBytes = BlankCheck = VerifyAfterProgram = VerifyAfterRead = 0;
    BeepOnOpError = 1;
    BeepOnOpComplete = 0;
    ReloadFile = 0;
    LastBufferNum = 0;
}
