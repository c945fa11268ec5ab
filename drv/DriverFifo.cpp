// The mailbox behind the library's two queue objects. Both sides sleep on the mailbox's condition
// and are woken by the other side's post: a hand-over costs one wake-up, never a polling period.
#include "drv/DriverFifo.h"

#include "drv/Records.h"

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
    if (server_) {
        server_(serverContext_);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    posted_.notify_all();
}

void DriverFifo::WaitRead()
{
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return pending_; });
    pending_ = false;
}

bool DriverFifo::WaitPosted()
{
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return pending_ || closed_; });
    return pending_;
}

void DriverFifo::Close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    posted_.notify_all();
}

void DriverFifo::Clear()
{
    std::lock_guard lock(mutex_);
    pending_ = false;
    closed_ = false;
}

void DriverFifo::SetServer(Server server, void* context)
{
    std::lock_guard lock(mutex_);
    server_ = server;
    serverContext_ = context;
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
