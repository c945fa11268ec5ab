// The worker thread of a driver operation and the service of the driver's requests meanwhile.
#pragma once

#include "drv/Drv.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class DriverBufferAccess;

// The one request record, passed to every library call that runs on a worker.
DrvRequest& DriverRequest();

// A thread procedure: calls one library operation with the arguments in block and the address of
// DriverRequest(), and returns 0.
using DriverThreadProcType = int (*)(void* block);

// Runs proc(block) on a new worker and serves the driver's requests on this thread until the
// worker has ended; buffers answer the page requests. One worker at a time: a call while another
// operation runs (from a nested message loop) is refused with a message, and returns false. An
// exception out of the library call or out of a service fails the operation: a message says what
// happened, and the call returns false.
bool RunDriverThread(DriverBufferAccess* buffers, DriverThreadProcType proc, void* block);
// Runs action once the driver operation that is running has ended and its requests are no longer
// served (at once when none runs): what must not happen while the worker waits for a reply, such
// as ending the program, whose exit would wait for that worker for ever.
void AfterDriverOperation(std::function<void()> action);
// On: RunDriverThread calls the procedure on this thread and serves each request as it is posted,
// without a worker. The same work without the hand-overs, for measuring what the queue costs.
void SetDriverWorkInline(bool on);
// Set from the worker's creation until the service loop ends.
bool DriverWorkerRunning();
// For everything that edits, resizes or deletes buffer memory: while a driver operation runs the
// window still takes input (the pump at each 5 % of progress), and the worker's pages would be
// written over the edit. Refuses with a message and answers false then.
bool BufferEditAllowed();

// The block of DriverThreadProc.
struct FunItemBlock {
    FunItem* item;
    Error* error;
    FunDATA* data;
};
// Notes the start time in DriverRequest(), then runs the function item.
int DriverThreadProc(void* block);
// Runs one programming function on a worker. When another operation runs, nothing is run and the
// Error reads as a failure without a message of its own; when the library call throws, the Error
// reads as a failure too (RunDriverThread has said why). False in both cases.
bool RunFunItem(DriverBufferAccess* buffers, FunItem* item, Error* error, FunDATA* data);

// Text of the last driver message or operator stop, at most 127 characters (the scripts' field).
const char* LastErrorMessage();
void SetLastErrorMessage(std::string_view text);

// While the power-on tests run, progress and log lines show nothing and a step never stops.
void SetPowerOnTestsRunning(bool running);
bool PowerOnTestsRunning();

// " [h:mm:ss]" or " [m:ss]": the elapsed time of a driver function.
std::string ElapsedTimeText(uint32_t seconds);
