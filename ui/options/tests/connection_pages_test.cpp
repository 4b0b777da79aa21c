// The Connection and Proxy pages without a display: unticking "Allow more
// than 32 connections" caps the typed count and the exceptions, and
// ticking it again restores nothing; "Settings..." is greyed for the
// system's DNS and otherwise opens the DNS settings window on the working
// copy; on the Proxy page the manual fields ignore clicks outside the
// manual mode, "ftp" ignores them always, a radio button chooses its mode
// and the wrapped caption flips the browser's-proxy switch.

#include <gtest/gtest.h>

#include "app/options/options_state.h"
#include "memory_support.h"
#include "model/network/dns_choice.h"
#include "ui/options/options_window.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

class ConnectionPages : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{430, 506};
    app::options::OptionsState state = app::options::open_options_state(model::Settings{});

    void run() {
        engine();
        frame(window, [this](memory::WidgetUi& ui) {
            options_body(ui, state, {0, 0});
            ui.finish();
        });
    }
    void click_at(float x, float y) { memory::testing::click_at(window, x, y, [this] { run(); }, true); }
};

TEST_F(ConnectionPages, UntickingManyConnectionsCapsTheCountAndTheExceptions) {
    state.page = 4;
    state.working.many_connections = true;
    state.connections_text = "100";
    state.working.conn_exceptions = {{"a.example", 40}, {"b.example", 3}};
    run();
    click_at(38, 148);
    EXPECT_FALSE(state.working.many_connections);
    EXPECT_EQ(state.connections_text, "32");
    EXPECT_EQ(state.working.conn_exceptions,
              (std::vector<model::ConnectionException>{{"a.example", 32}, {"b.example", 3}}));
    click_at(38, 148);
    EXPECT_TRUE(state.working.many_connections);
    EXPECT_EQ(state.connections_text, "32");
    EXPECT_EQ(std::get<1>(state.working.conn_exceptions[0]), 32u);
}

TEST_F(ConnectionPages, SettingsOpensTheDnsWindowUnlessTheDnsIsTheSystems) {
    state.page = 4;
    state.working.dns_mode = 0;
    run();
    click_at(340, 416);
    EXPECT_FALSE(state.sub_window);

    state.working.dns_mode = model::dns_mode_tls;
    state.working.dns_servers = "127.0.0.1";
    click_at(340, 416);
    ASSERT_TRUE(state.sub_window);
    const auto* dns = std::get_if<app::options::DnsWindowState>(&*state.sub_window);
    ASSERT_NE(dns, nullptr);
    EXPECT_EQ(dns->dns_mode, model::dns_mode_tls);
    EXPECT_EQ(dns->dns_servers, "127.0.0.1");
}

TEST_F(ConnectionPages, ManualFieldsTakeClicksOnlyInTheManualMode) {
    state.page = 5;
    for (const std::uint8_t mode : {0, 1, 2}) {
        state.working.proxy_mode = mode;
        state.working.proxy_http = false;
        run();
        click_at(35, 340);
        EXPECT_FALSE(state.working.proxy_http) << "mode " << int(mode);
    }
    click_at(27, 256);  // "Manual proxy/socks configuration"
    EXPECT_EQ(state.working.proxy_mode, 3);
    click_at(35, 340);
    EXPECT_TRUE(state.working.proxy_http);
    click_at(179, 340);
    EXPECT_FALSE(state.working.proxy_ftp) << "ftp is never editable here";
    click_at(27, 143);
    EXPECT_EQ(state.working.proxy_mode, 0);
}

TEST_F(ConnectionPages, TheWrappedCaptionFlipsTheBrowsersProxySwitch) {
    state.page = 5;
    state.working.proxy_from_browser = true;
    run();
    click_at(120, 117);  // the caption's second line
    EXPECT_FALSE(state.working.proxy_from_browser);
    click_at(36, 106);  // the box itself
    EXPECT_TRUE(state.working.proxy_from_browser);
}

}  // namespace
}  // namespace harvel::ui::options
