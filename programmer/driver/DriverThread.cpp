// The worker of a driver operation, and the loop that serves its requests until it ends.
#include "programmer/driver/DriverThread.h"

#include "common/Format.h"
#include "common/Message.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/driver/DriverRequestService.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <thread>

namespace {

std::atomic<bool> g_workerRunning{false};
bool g_powerOnTests = false;
char g_lastError[128] = "";

} // namespace

DrvRequest& DriverRequest()
{
    static const std::unique_ptr<DrvRequest> request = std::make_unique<DrvRequest>();
    return *request;
}

bool DriverWorkerRunning()
{
    return g_workerRunning.load();
}

bool RunDriverThread(DriverBufferAccess* buffers, DriverThreadProcType proc, void* block)
{
    // One worker at a time: the queue objects and the request record exist once.
    bool idle = false;
    if (!g_workerRunning.compare_exchange_strong(idle, true)) {
        DoMessage("m", 6748u);
        return false;
    }
    DriverFifo* requests = DRIVER::WriteFifo();
    DriverFifo* replies = DRIVER::ReadFifo();
    requests->Clear();
    replies->Clear();
    DriverRequestService service(GetDriverHost(), buffers);
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        try {
            proc(block);
        } catch (...) {
            // A library call that throws ends the operation; the caller reads its Error.
        }
        ended.store(true);
    });
    DrvRequest& request = DriverRequest();
    int quiet = 0;
    for (;;) {
        while (requests->Peek() == 0) {
            quiet = 0;
            requests->Read();
            service.Serve(request);
            replies->operation = 0;
            replies->Write();
        }
        if (ended.load())
            break;
        // Yield a while (requests come in bursts), then wait on the queue: a request wakes the
        // wait at once, and the end of the worker is seen within the timeout.
        if (++quiet < 2000)
            std::this_thread::yield();
        else
            requests->WaitFor(std::chrono::microseconds(500));
    }
    worker.join();
    g_workerRunning.store(false);
    return true;
}

bool BufferEditAllowed()
{
    if (!DriverWorkerRunning())
        return true;
    DoMessage("m", 6749u);
    return false;
}

int DriverThreadProc(void* block)
{
    auto* b = static_cast<FunItemBlock*>(block);
    DriverRequest().startTime = static_cast<uint32_t>(std::time(nullptr));
    ZML::FunItem__run(b->item, b->error, b->data, &DriverRequest());
    return 0;
}

bool RunFunItem(DriverBufferAccess* buffers, FunItem* item, Error* error, FunDATA* data)
{
    FunItemBlock block{item, error, data};
    if (RunDriverThread(buffers, DriverThreadProc, &block))
        return true;
    if (error)
        *error = Error{0, 0, ActionNone};
    return false;
}

const char* LastErrorMessage()
{
    return g_lastError;
}

void SetLastErrorMessage(std::string_view text)
{
    // The scripts see a 128-character field: a longer driver message is cut, not overrun.
    size_t n = std::min(text.size(), sizeof g_lastError - 1);
    text.copy(g_lastError, n);
    g_lastError[n] = 0;
}

void SetPowerOnTestsRunning(bool running)
{
    g_powerOnTests = running;
}

bool PowerOnTestsRunning()
{
    return g_powerOnTests;
}

std::string ElapsedTimeText(uint32_t seconds)
{
    uint32_t hours = seconds / 3600;
    std::string text = " [";
    if (hours)
        text += Format("%u:", hours);
    return text + Format("%u:%02u]", (seconds % 3600) / 60, seconds % 60);
}
