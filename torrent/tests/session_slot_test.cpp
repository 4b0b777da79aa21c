// The session slot as tasks on the async runtime see it: two callers at
// once get one session, a failed start leaves the slot empty for the next.
// No engine header here: the runtime's asio and the engine's can't meet.

#include "torrent/session/torrent_session.h"

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include "engine/async/runtime.h"
#include "testing/temp_folder.h"
#include "torrent/tests/held_port.h"
#include "torrent/tests/own_sockets.h"

namespace harvel::torrent {
namespace {

using Answer = std::expected<SharedSession, std::string>;

SessionConfig loopback(const std::filesystem::path& folder) {
    SessionConfig config;
    config.folder = folder;
    config.local_only = true;
    config.dht = false;
    return config;
}

std::vector<Answer> ask(engine::Runtime& runtime, SessionHandles& handles, int callers) {
    std::vector<std::future<Answer>> asked;
    for (int i = 0; i < callers; ++i) {
        asked.push_back(asio::co_spawn(runtime.context(), start_torrent_session(handles, {}), asio::use_future));
    }
    std::vector<Answer> answers;
    for (auto& answer : asked) answers.push_back(answer.get());
    return answers;
}

TEST(SessionSlot, TwoCallersAtOnceGetOneSession) {
    engine::Runtime runtime(2);
    SessionHandles handles(runtime.executor());
    const testing::TempFolder folder;
    handles.wanted = loopback(folder.path());
    const auto answers = ask(runtime, handles, 2);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[0]) << answers[0].error();
    ASSERT_TRUE(answers[1]) << answers[1].error();
    EXPECT_EQ(*answers[0], *answers[1]);
    EXPECT_EQ(handles.slot, *answers[0]);
    EXPECT_EQ(handles.started, handles.wanted);
    // The loopback session's sockets are all on 127.0.0.0/8, IPv4 only.
    const auto sockets = rig::own_socket_addresses();
    EXPECT_FALSE(sockets.empty());
    for (const auto& address : sockets) EXPECT_TRUE(address.starts_with("127.")) << address;
}

TEST(SessionSlot, AFailedStartLeavesTheSlotEmptyForTheNextTry) {
    engine::Runtime runtime(2);
    SessionHandles handles(runtime.executor());
    const auto none = ask(runtime, handles, 1);
    ASSERT_EQ(none.size(), 1u);
    ASSERT_FALSE(none[0]);
    EXPECT_EQ(none[0].error(), "Torrent settings say to use the proxy, but Proxy / Socks has no SOCKS5 proxy");

    const testing::TempFolder folder;
    SessionConfig config = loopback(folder.path());
    std::optional<rig::HeldPort> held(std::in_place);
    ASSERT_NE(held->port(), 0);
    config.port = held->port();
    handles.wanted = config;
    const auto taken = ask(runtime, handles, 1);
    held.reset();
    ASSERT_FALSE(taken.at(0));
    EXPECT_TRUE(taken[0].error().starts_with("torrents could not start: ")) << taken[0].error();
    EXPECT_EQ(handles.slot, nullptr);
    EXPECT_EQ(handles.started, std::nullopt);

    const auto again = ask(runtime, handles, 1);
    ASSERT_TRUE(again.at(0)) << again[0].error();
    EXPECT_EQ(handles.slot, *again[0]);
}

}  // namespace
}  // namespace harvel::torrent
