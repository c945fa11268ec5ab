// One of the library's two queue objects: a one-message mailbox between the worker and the
// user-interface thread.
#pragma once

#include <chrono>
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
    // Posts the message the fields hold.
    void Write();

    // Library side: blocks until a message waits, then takes it.
    void WaitRead();
    // Waits at most `timeout` for a message; true when one waits (it is not taken).
    bool WaitFor(std::chrono::microseconds timeout);
    // Drops a message left waiting, so that a new operation starts clean.
    void Clear();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    bool pending_ = false;
};
