// One of the library's two queue objects: a one-message mailbox between the worker and the
// user-interface thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

struct DriverFifo {
    // The message area. The request queue carries only the fact that DrvRequest holds a request
    // (or a reply); the cell route of the data cells carries an operation, a cell and a value.
    uint32_t operation = 0; // 1 get, 2 set, 4 wrapped operation, 0 a plain reply
    void* cell = nullptr;
    uint64_t value = 0;

    // 0 when a message waits, 1 when none does.
    int Peek();
    // Takes the waiting message (the fields above hold it).
    void Read();
    // Posts the message the fields hold and wakes the side that waits for it. With a server set
    // (see SetServer), the server answers it on the posting thread instead.
    void Write();

    // Library side: sleeps until a message waits, then takes it.
    void WaitRead();
    // Serving side: sleeps until a message waits (true; it is not taken) or the fifo is closed
    // and empty (false). Every wake-up is a Write or a Close: there is no polling period.
    bool WaitPosted();
    // The poster is done: a waiter of WaitPosted returns once nothing is left to serve.
    void Close();
    // Drops a message left waiting and reopens the fifo, so that a new operation starts clean.
    void Clear();

    // Answers each Write at once on the writing thread (null: messages wait for a reader). For
    // running a library call without a worker, where the caller serves its own requests.
    using Server = void (*)(void* context);
    void SetServer(Server server, void* context);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    bool pending_ = false;
    bool closed_ = false;
    Server server_ = nullptr;
    void* serverContext_ = nullptr;
};
