// The start of a session against the adapter downloads are bound to, read
// at each start: none, one that has its address, one that is not
// connected. The real adapter is one end of a veth pair in a private
// network namespace, which the test enters by running itself again inside one.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/async/runtime.h"
#include "engine/net/net_adapter.h"
#include "testing/namespace_rerun.h"
#include "testing/temp_folder.h"
#include "torrent/session/torrent_session.h"
#include "torrent/tests/own_sockets.h"

namespace harvel::torrent {
namespace {

using Answer = std::expected<SharedSession, std::string>;

// The check and the rerun must be given the same name, or the inner run would not know that it is
// already inside the namespace.
constexpr const char* in_namespace = "HARVEL_TORRENT_ADAPTER_NAMESPACE";

// Blocks the test's thread until the coroutine has ended on the runtime's threads; an exception
// thrown there comes out of get().
Answer start(engine::Runtime& runtime, SessionHandles& handles) {
    return asio::co_spawn(runtime.context(), start_torrent_session(handles, {}), asio::use_future).get();
}

// Fills in the handles before any task uses them, so `lock` is not taken, and returns the same
// object so that the call can sit inside start(). Without `wanted` a start would end at the proxy
// error before it looked at the folder or the binding.
SessionHandles& prepared(SessionHandles& handles, const std::filesystem::path& folder,
                         std::function<engine::AdapterBinding()> binding) {
    SessionConfig config;
    config.folder = folder;
    config.local_only = true;
    config.dht = false;
    handles.wanted = config;
    handles.adapter_binding = std::move(binding);
    return handles;
}

TEST(AdapterStart, TheBindingReadAtTheStartDecidesWhetherItRuns) {
    struct Case {
        const char* name;
        std::function<engine::AdapterBinding()> binding;
        std::optional<std::string> error;
    };
    // The first case leaves the function itself empty, which the start replaces with
    // AdapterBinding::none(); the second returns that value on its own. Both must therefore start
    // alike.
    const Case cases[] = {
        {"no binding asked for", {}, std::nullopt},
        {"not bound", [] { return engine::AdapterBinding::none(); }, std::nullopt},
        {"chosen but gone", [] { return engine::AdapterBinding::missing("qrv9"); },
         "the network adapter qrv9 is not connected"},
        {"bound to loopback", [] { return engine::AdapterBinding::bound({"lo", "lo", 1, asio::ip::make_address_v4("127.0.0.1"), {}}); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs handles of its own: a session left in the slot would be handed back
        // before the next binding was read.
        engine::Runtime runtime(2);
        SessionHandles handles(runtime.executor());
        const testing::TempFolder folder;
        const Answer answer = start(runtime, prepared(handles, folder.path() / "torrents", c.binding));
        if (c.error) {
            ASSERT_FALSE(answer) << c.name;
            EXPECT_EQ(answer.error(), *c.error) << c.name;
            // The binding is refused before the engine is made, so the slot stays empty and a
            // later start can try again.
            EXPECT_EQ(handles.slot, nullptr) << c.name;
        } else {
            EXPECT_TRUE(answer) << c.name << ": " << (answer ? "" : answer.error());
        }
    }
    // The folder is checked before the binding is read, so an empty path alone decides this
    // answer.
    engine::Runtime runtime(2);
    SessionHandles handles(runtime.executor());
    const Answer nowhere = start(runtime, prepared(handles, {}, {}));
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error(), "no data folder for torrents");
}

TEST(AdapterStart, AnAdapterThatLosesItsAddressIsNotConnected) {
    // The outer run only starts this one test again inside a namespace and passes on its result.
    // It returns here, so the ip commands below never touch the machine's own network; where no
    // namespace can be had, the test is skipped.
    if (!testing::inside_namespace_rerun(in_namespace)) {
        const auto run = testing::rerun_in_network_namespace(in_namespace, "AdapterStart.AnAdapterThatLosesItsAddressIsNotConnected");
        if (!run.available) GTEST_SKIP() << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    ASSERT_TRUE(testing::ip_command("link add qrv0 type veth peer name qrv0-peer"));
    ASSERT_TRUE(testing::ip_command("addr add 10.213.0.1/24 dev qrv0"));
    // A veth end has a carrier only while its peer is up as well, so both ends are raised.
    ASSERT_TRUE(testing::ip_command("link set qrv0-peer up"));
    ASSERT_TRUE(testing::ip_command("link set qrv0 up"));
    // The adapters are listed anew at each call, which is how a later start notices that the
    // address has gone.
    const auto binding = [] { return engine::find_adapter("qrv0", engine::list_adapters()); };
    {
        engine::Runtime runtime(2);
        SessionHandles handles(runtime.executor());
        const testing::TempFolder folder;
        const Answer bound = start(runtime, prepared(handles, folder.path(), binding));
        ASSERT_TRUE(bound) << bound.error();
        const auto sockets = rig::own_socket_addresses();  // on the adapter's address only
        // An empty list would let the loop below pass without having checked a single address.
        EXPECT_FALSE(sockets.empty());
        for (const auto& address : sockets) EXPECT_TRUE(address.starts_with("10.213.0.1:")) << address;
        ASSERT_TRUE(testing::ip_command("addr flush dev qrv0"));
        // The slot is still filled, so this start returns before it reads the binding, and the
        // lost address does not matter to it.
        const Answer again = start(runtime, handles);  // the running session is handed back
        EXPECT_TRUE(again);
    }
    // New handles have an empty slot, so the binding is read again. The adapter qrv0 still exists
    // but has no address, and that gives the same error as an adapter that is missing.
    engine::Runtime runtime(2);
    SessionHandles handles(runtime.executor());
    const testing::TempFolder folder;
    const Answer lost = start(runtime, prepared(handles, folder.path(), binding));
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error(), "the network adapter qrv0 is not connected");
}

}  // namespace
}  // namespace harvel::torrent
