// The mailbox behind the library's two queue objects.
#include "drv/DriverFifo.h"

#include "drv/Records.h"

#include <thread>

int DriverFifo::Peek()
{
    std::lock_guard lock(mutex_);
    return pending_ ? 0 : 1;
}

void DriverFifo::Read()
{
    std::lock_guard lock(mutex_);
    pending_ = false;
}

void DriverFifo::Write()
{
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    posted_.notify_all();
}

void DriverFifo::WaitRead()
{
    // A reply usually comes within microseconds: yield a while before sleeping on the condition.
    for (int i = 0; i < 2000; ++i) {
        {
            std::lock_guard lock(mutex_);
            if (pending_) {
                pending_ = false;
                return;
            }
        }
        std::this_thread::yield();
    }
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return pending_; });
    pending_ = false;
}

bool DriverFifo::WaitFor(std::chrono::microseconds timeout)
{
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return pending_; });
}

void DriverFifo::Clear()
{
    std::lock_guard lock(mutex_);
    pending_ = false;
}

DriverFifo* DRIVER::ReadFifo()
{
    static DriverFifo fifo;
    return &fifo;
}

DriverFifo* DRIVER::WriteFifo()
{
    static DriverFifo fifo;
    return &fifo;
}
