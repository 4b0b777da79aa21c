// The torrent session the settings ask for, and the adapter binding each
// start reads.

#include <gtest/gtest.h>

#include "app/torrents/session_wanted.h"
#include "engine/async/runtime.h"
#include "model/network/shared_network.h"

namespace harvel::app {
namespace {

using engine::AdapterBinding;

// Compares the whole SessionConfig at once, so one choice lost or crossed on its way through
// wanted_session_config fails the test.
TEST(TorrentSessionWanted, TheSettingsNetworkChoicesMakeTheSessionsConfiguration) {
    model::TorrentNetOptions options;
    options.folder = "/data/torrents";
    options.blocklist = "/data/torrents/blocklist.p2p";
    options.proxy = "socks5://me:pw@10.0.0.1:1080";
    options.listen_port = 6881;
    // Plain options give true for these four in the result, as checked further down, so false here
    // shows that each choice is carried over and not left at a default.
    options.incoming = false;
    options.upnp = false;
    options.dht = false;
    options.local_peer_discovery = false;
    options.bind_address = asio::ip::make_address("192.168.1.5");
    torrent::SessionConfig expected;
    expected.folder = "/data/torrents";
    expected.blocklist = "/data/torrents/blocklist.p2p";
    expected.proxy = "socks5://me:pw@10.0.0.1:1080";
    expected.port = 6881;
    expected.incoming = false;
    expected.upnp = false;
    expected.dht = false;
    expected.lsd = false;
    expected.bind = asio::ip::make_address("192.168.1.5");
    // The function returns an optional, so this comparison also fails when it returns no
    // configuration at all.
    EXPECT_EQ(wanted_session_config(options), expected);
    // The two fixed bytes are passed on by the model and not read here.
    options.fixed_first = 9;
    options.fixed_second = 9;
    EXPECT_EQ(wanted_session_config(options), expected);

    model::TorrentNetOptions plain;
    plain.folder = "/t";
    const auto defaults = wanted_session_config(plain);
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->incoming && defaults->upnp && defaults->dht && defaults->lsd);
    EXPECT_FALSE(defaults->local_only);
    EXPECT_EQ(defaults->dht_nodes, std::nullopt);  // the public routers
    // Without options there is no configuration, which differs from the defaults that options with
    // just a folder get.
    EXPECT_EQ(wanted_session_config(std::nullopt), std::nullopt);
}

// The handles hold a callable, not a binding. Calling it twice with a change in between would
// expose a value captured when it was installed.
TEST(TorrentSessionWanted, EachStartReadsTheBindingAsItIsThen) {
    engine::Runtime runtime(1);
    torrent::SessionHandles handles(runtime.executor());
    read_adapter_binding_at_start(handles);
    ASSERT_TRUE(handles.adapter_binding);
    model::set_adapter_binding(AdapterBinding::missing("qrv0"));
    EXPECT_EQ(handles.adapter_binding(), AdapterBinding::missing("qrv0"));
    // The binding lives in the model, outside this test's objects, so ending on none also keeps
    // the made-up adapter from outlasting the test.
    model::set_adapter_binding(AdapterBinding::none());
    EXPECT_EQ(handles.adapter_binding(), AdapterBinding::none());
}

}  // namespace
}  // namespace harvel::app
