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
    // Waiting does not take the message; Read does, and the operation field keeps its value after
    // that.
    EXPECT_TRUE(fifo.WaitPosted());
    fifo.Read();
    EXPECT_EQ(fifo.Peek(), 1);
    EXPECT_EQ(fifo.operation, 2u);
    // Closed and empty: the server's wait ends; a message posted before the close is served first.
    fifo.Write();
    fifo.Close();
    EXPECT_TRUE(fifo.WaitPosted());
    fifo.Read();
    EXPECT_FALSE(fifo.WaitPosted());
    fifo.Clear();
    EXPECT_EQ(fifo.Peek(), 1);
}

TEST(DriverFifo, RequestsAndRepliesAlternateAcrossThreads)
{
    DriverFifo requests, replies;
    uint64_t sum = 0;
    std::thread worker([&] {
        for (uint64_t i = 1; i <= 1000; ++i) {
            requests.value = i;
            requests.Write();
            // The mailbox holds one message, so the worker must have its reply before it changes
            // value again.
            replies.WaitRead();
            sum += replies.value;
        }
        // Without the close, the serving loop below would wait forever and never reach the join.
        requests.Close();
    });
    int served = 0;
    while (requests.WaitPosted()) {
        requests.Read();
        replies.value = requests.value * 2;
        replies.Write();
        ++served;
    }
    worker.join();
    EXPECT_EQ(served, 1000);
    // The replies are doubled, so the sum is 2 * (1000 * 1001 / 2) = 1,001,000.
    EXPECT_EQ(sum, 1000u * 1001u);
}

TEST(DriverFifo, AServerAnswersOnThePostingThread)
{
    DriverFifo requests, replies;
    struct Context {
        DriverFifo* requests;
        DriverFifo* replies;
        std::thread::id thread;
    } context{&requests, &replies, {}};
    requests.SetServer(
        [](void* p) {
            auto* c = static_cast<Context*>(p);
            c->thread = std::this_thread::get_id();
            c->replies->value = c->requests->value + 1;
            c->replies->Write();
        },
        &context);
    requests.value = 41;
    // The server runs inside this call, so the reply is already posted when WaitRead starts; with
    // a single thread it could not arrive later.
    requests.Write();
    replies.WaitRead();
    EXPECT_EQ(replies.value, 42u);
    EXPECT_EQ(context.thread, std::this_thread::get_id());
    // The request counts as taken although the server never calls Read. Once the server is
    // removed, a written message stays waiting.
    EXPECT_EQ(requests.Peek(), 1);
    requests.SetServer(nullptr, nullptr);
    requests.Write();
    EXPECT_EQ(requests.Peek(), 0);
}

} // namespace
