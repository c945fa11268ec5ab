// The mailbox between the worker and the user-interface thread.
#include "drv/DriverFifo.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(DriverFifo, PeekAnswersZeroWhileAMessageWaits)
{
    DriverFifo fifo;
    EXPECT_EQ(fifo.Peek(), 1);
    fifo.operation = 2;
    fifo.Write();
    EXPECT_EQ(fifo.Peek(), 0);
    fifo.Read();
    EXPECT_EQ(fifo.Peek(), 1);
    EXPECT_EQ(fifo.operation, 2u);
    EXPECT_FALSE(fifo.WaitFor(std::chrono::microseconds(100)));
}

TEST(DriverFifo, RequestsAndRepliesAlternateAcrossThreads)
{
    DriverFifo requests, replies;
    uint64_t sum = 0;
    std::thread worker([&] {
        for (uint64_t i = 1; i <= 1000; ++i) {
            requests.value = i;
            requests.Write();
            replies.WaitRead();
            sum += replies.value;
        }
    });
    for (int served = 0; served < 1000;) {
        if (!requests.WaitFor(std::chrono::milliseconds(100)))
            continue;
        requests.Read();
        replies.value = requests.value * 2;
        replies.Write();
        ++served;
    }
    worker.join();
    EXPECT_EQ(sum, 1000u * 1001u);
}

} // namespace
