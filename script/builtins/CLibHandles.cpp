// The table of the handles that scripts opened, and the check of every handle a script passes.
#include "script/builtins/CLibHandles.h"

#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>

namespace {

struct HandleTable {
    std::set<int> opened;                 // open, creat, creatnew, creattemp, dup, dup2's target
    std::map<int, uint32_t> streams;      // handle -> id of the script stream it lies behind
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

int Refused()
{
    errno = EBADF;
    return -1;
}

bool IsStandard(int handle)
{
    return handle >= 0 && handle <= 2;
}

// True while the stream the handle was recorded with is registered and still reads it.
bool BehindScriptStream(int handle)
{
    auto& streams = Table().streams;
    auto at = streams.find(handle);
    if (at == streams.end())
        return false;
    std::FILE* stream = ScriptStream(at->second);
    if (stream && ::fileno(stream) == handle)
        return true;
    streams.erase(at); // closed since: the number may now be the program's
    return false;
}

int SlotHandle(unsigned slot)
{
    return int(int32_t(ArgWord(slot)));
}

} // namespace

int ScriptHandle(unsigned slot)
{
    const int handle = SlotHandle(slot);
    if (IsStandard(handle) || Table().opened.count(handle) || BehindScriptStream(handle))
        return handle;
    return Refused();
}

int OwnScriptHandle(unsigned slot)
{
    const int handle = SlotHandle(slot);
    return Table().opened.count(handle) ? handle : Refused();
}

int Dup2Target(unsigned slot)
{
    const int handle = SlotHandle(slot);
    if (Table().opened.count(handle))
        return handle;
    if (handle > 2 && ::fcntl(handle, F_GETFD) < 0 && errno == EBADF)
        return handle;
    return Refused();
}

int KeepScriptHandle(int handle)
{
    if (handle >= 0) {
        Table().opened.insert(handle);
        Table().streams.erase(handle);
    }
    return handle;
}

void ForgetScriptHandle(int handle)
{
    Table().opened.erase(handle);
}

void KeepStreamHandle(uint32_t streamId, std::FILE* stream)
{
    const int handle = stream ? ::fileno(stream) : -1;
    if (handle < 0)
        return;
    Table().opened.erase(handle);
    Table().streams[handle] = streamId;
}
