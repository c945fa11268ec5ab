// The worker of a driver operation, and the loop that serves its requests until it ends.
#include "programmer/driver/DriverThread.h"

#include "common/Format.h"
#include "common/Message.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/driver/DriverRequestService.h"
#include "platform/Threads.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> g_workerRunning{false};
bool g_powerOnTests = false;
// "The programmer operation failed: %s"
constexpr uint32_t kOperationFailed = 6770;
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

namespace {

bool g_inline = false;
std::vector<std::function<void()>> g_afterOperation;

// Runs what waited for the operation's end, in the order it was asked for.
void RunAfterOperation()
{
    std::vector<std::function<void()>> actions;
    actions.swap(g_afterOperation);
    for (auto& action : actions)
        action();
}

// What a worker or a service reports when it throws: the operation then fails.
std::string ExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The thread that runs the library's calls. Made once and kept asleep between operations: starting
// a thread costs more than a whole operation's hand-overs when the machine is busy. Each
// operation still has a worker of its own for its whole run, and nothing else ever runs on it.
class Worker {
public:
    static Worker& Get()
    {
        // Never destroyed: at exit it may still wait for a reply that will not come. A child made
        // by fork has no such thread and makes its own.
        static Worker* worker = nullptr;
        static pid_t owner = 0;
        if (!worker || owner != ::getpid()) {
            worker = new Worker;
            owner = ::getpid();
        }
        return *worker;
    }

    // Runs job on the worker; returns at once.
    void Start(std::function<void()> job)
    {
        {
            std::lock_guard lock(mutex_);
            job_ = std::move(job);
        }
        wake_.notify_one();
    }

private:
    Worker()
    {
        // With the alternate signal stack of every program thread: an overflow in a driver call
        // still reaches the internal-error handler.
        StartThread([this] { Loop(); }).detach();
    }

    void Loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return static_cast<bool>(job_); });
                job = std::move(job_);
                job_ = nullptr;
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
};

struct InlineService {
    DriverRequestService* service;
    DriverFifo* replies;
    std::exception_ptr failure;
};

void ServeInline(void* context)
{
    auto* s = static_cast<InlineService*>(context);
    try {
        s->service->Serve(DriverRequest());
    } catch (...) {
        if (!s->failure)
            s->failure = std::current_exception();
    }
    s->replies->operation = 0;
    s->replies->Write();
}

} // namespace

void SetDriverWorkInline(bool on)
{
    g_inline = on;
}

void AfterDriverOperation(std::function<void()> action)
{
    if (!action)
        return;
    if (!DriverWorkerRunning()) {
        action();
        return;
    }
    g_afterOperation.push_back(std::move(action));
}

bool RunDriverThread(DriverBufferAccess* buffers, DriverThreadProcType proc, void* block)
{
    // One worker at a time: the queue objects and the request record exist once.
    bool idle = false;
    if (!g_workerRunning.compare_exchange_strong(idle, true)) {
        DoMessage("m", 6748u);
        return false;
    }
    GetDriverHost().OperationStarts();
    DriverFifo* requests = DRIVER::WriteFifo();
    DriverFifo* replies = DRIVER::ReadFifo();
    requests->Clear();
    replies->Clear();
    DriverRequestService service(GetDriverHost(), buffers);
    std::exception_ptr failure;
    if (g_inline) {
        InlineService inlined{&service, replies, nullptr};
        requests->SetServer(&ServeInline, &inlined);
        try {
            proc(block);
        } catch (...) {
            failure = std::current_exception();
        }
        requests->SetServer(nullptr, nullptr);
        if (!failure)
            failure = inlined.failure;
    } else {
        std::exception_ptr workerFailure;
        Worker::Get().Start([&] {
            try {
                proc(block);
            } catch (...) {
                workerFailure = std::current_exception();
            }
            // Wakes the service loop: nothing more will be posted. The worker touches nothing of
            // this call after it.
            requests->Close();
        });
        DrvRequest& request = DriverRequest();
        // Sleeps until the worker posts or ends; each request is answered before the next comes.
        while (requests->WaitPosted()) {
            requests->Read();
            try {
                service.Serve(request);
            } catch (...) {
                // The worker still gets its reply; the operation fails when it ends.
                if (!failure)
                    failure = std::current_exception();
            }
            replies->operation = 0;
            replies->Write();
        }
        if (!failure)
            failure = workerFailure;
    }
    g_workerRunning.store(false);
    if (failure) {
        // A library call that throws (a large image the memory cannot hold, for one) has not done
        // its work, whatever its Error says.
        DoMessage("m", kOperationFailed, ExceptionText(failure).c_str());
    }
    RunAfterOperation();
    return !failure;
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
