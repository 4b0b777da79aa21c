// The window's request channel and the in-process ask over it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ipc/inbox.h"

namespace harvel::ipc {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Checks the queue that takes requests to the window and the slot that brings one answer back,
// first apart and then joined by ask_in_process. The asking thread queues a request with its slot
// and waits up to a limit, while a second thread plays the window and either answers or drops the
// slot. Each request carries a number in ids, by which a test knows it again.
IpcRequest numbered(std::uint64_t id) {
    IpcRequest request;
    request.ids = {id};
    return request;
}

TEST(RequestChannel, KeepsSendingOrderAndFailsOnceTheWindowIsGone) {
    auto [sender, receiver] = make_request_channel();
    for (std::uint64_t id = 0; id < 3; ++id) ASSERT_TRUE(sender.send({numbered(id), std::nullopt}));
    auto taken = receiver.take_all();
    ASSERT_EQ(taken.size(), 3u);
    for (std::uint64_t id = 0; id < 3; ++id) EXPECT_EQ(taken[id].request.ids[0], id);
    // Taking empties the queue, so no request is handed out twice.
    EXPECT_TRUE(receiver.take_all().empty());
    {
        // The moved-to receiver dies at the closing brace, which ends the receiving side while the
        // sender lives on.
        RequestReceiver gone = std::move(receiver);
    }
    EXPECT_FALSE(sender.send({numbered(9), std::nullopt}));
}

TEST(ReplySlot, HoldsOneAnswerAndNeverBlocksItsSender) {
    auto [slot, reply] = make_reply_slot();
    EXPECT_TRUE(slot.send("first"));
    // The slot is full, so the second answer is refused at once and the first one stays.
    EXPECT_FALSE(slot.send("second"));
    EXPECT_EQ(reply.wait_for(0ms), "first");

    auto [late, asker] = make_reply_slot();
    {
        ReplyReceiver given_up = std::move(asker);
    }
    EXPECT_FALSE(late.send("too late"));
}

TEST(AskInProcess, AnswersWithTheWindowsReply) {
    auto [sender, receiver] = make_request_channel();
    int wakes = 0;
    AppInbox inbox{sender, [&] { ++wakes; }};
    std::thread window([&receiver] {
        for (;;) {
            // The window polls because the wake function in this test just counts its calls.
            for (QueuedRequest& queued : receiver.take_all()) {
                queued.reply->send("{\"n\":" + std::to_string(queued.request.ids[0]) + "}");
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_EQ(ask_in_process(inbox, numbered(4), 5s), "{\"n\":4}");
    window.join();
    EXPECT_EQ(wakes, 1);
}

TEST(AskInProcess, GivesNothingWhenTheWindowCannotAnswer) {
    auto [sender, receiver] = make_request_channel();
    AppInbox inbox{sender, [] {}};

    // A window that keeps the slot and never answers: none after the limit.
    const Clock::time_point started = Clock::now();
    // The request stays in the queue and its slot with it, so nothing but the time limit can end
    // the wait.
    EXPECT_EQ(ask_in_process(inbox, numbered(1), 200ms), std::nullopt);
    EXPECT_GE(Clock::now() - started, 200ms);

    // A window that drops the slot: none at once.
    receiver.take_all();  // the first ask's slot goes
    std::thread dropper([&receiver] {
        for (;;) {
            // The taken requests are a temporary that dies with this statement. Their slot goes
            // too, and the asker is released long before its 60 seconds are up.
            if (!receiver.take_all().empty()) return;
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_EQ(ask_in_process(inbox, numbered(2), 60s), std::nullopt);
    dropper.join();

    // A window thread that has ended.
    {
        RequestReceiver gone = std::move(receiver);
    }
    EXPECT_EQ(ask_in_process(inbox, numbered(3), 60s), std::nullopt);
}

}  // namespace
}  // namespace harvel::ipc
