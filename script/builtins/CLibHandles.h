// The file handles that scripts may use: the handles they opened, the handles behind their
// streams, and the standard handles 0 to 2. Every other handle of the process is the program's
// own (its signal pipe, its files), which a script's handle built-ins never reach.
#pragma once

#include <cstdint>
#include <cstdio>

// The handle in the argument slot when a script may use it, else -1 with errno EBADF: the
// runtime's function then fails on it as on any bad handle, with the runtime's own result.
int ScriptHandle(unsigned slot);
// The same for handles a script may close or replace with dup2: only those it opened itself.
// The standard handles stay the program's, and a stream's handle goes with its fclose.
int OwnScriptHandle(unsigned slot);
// The target of a script's dup2: a handle the script opened, or one that nothing in the process
// has open (3 and above); else -1 with errno EBADF.
int Dup2Target(unsigned slot);

// Records a handle that a script's open, creat, creatnew, creattemp, dup or dup2 gave (a negative
// result is no handle); returns it.
int KeepScriptHandle(int handle);
// Forgets a handle a script closed.
void ForgetScriptHandle(int handle);
// Records the handle behind a stream a script opened (id as RegisterScriptStream gave it); the
// handle stays usable while the stream is registered.
void KeepStreamHandle(uint32_t streamId, std::FILE* stream);
