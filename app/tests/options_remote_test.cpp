// The Remote page and the pairing window without drawing: the port as
// typed read back, the "Listen on:" entries, when the page's choices count
// as changed, the state line, the devices' rows, the countdown and the
// QR text, and the acts that reach a real phone remote while the window
// is open: pairing (a fresh code, the window opened), forgetting a device
// (saved off the window thread) and the code withdrawn when the pairing
// window goes.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/options/open_at.h"
#include "app/options/options_state.h"
#include "app/options/remote_choices.h"
#include "app/options/sub_window_slot.h"
#include "i18n/bidi.h"
#include "ipc/request_channel.h"
#include "testing/temp_folder.h"

namespace harvel::app::options {
namespace {

using namespace std::chrono_literals;

// The second argument is the port handed back for a text the rule refuses, so 8463 in a row means
// "refused". Blanks around the number and a single leading plus are taken. 1024 and 65535 are both
// inside the range, 1023 and 65536 just outside.
TEST(RemotePortRule, OnlyStrictDecimalPortsFrom1024AreTaken) {
    struct Case {
        std::string text;
        std::uint16_t port;
    };
    // The refused rows each guard one way a loose parser could let a number through. 65536 would
    // wrap to 0 in 16 bits, the twenty nines are too large even for 64 bits, "9000a" has a good
    // number in front of a stray letter, and the last row holds bytes that are not ASCII digits.
    for (const Case& c : std::vector<Case>{{"9000", 9000},
                                           {" 9000\t", 9000},
                                           {"+9000", 9000},
                                           {"1024", 1024},
                                           {"65535", 65535},
                                           {"1023", 8463},
                                           {"80", 8463},
                                           {"65536", 8463},
                                           {"99999999999999999999", 8463},
                                           {"", 8463},
                                           {"+", 8463},
                                           {"++9000", 8463},
                                           {"-9000", 8463},
                                           {"9 000", 8463},
                                           {"9000a", 8463},
                                           {"0x2400", 8463},
                                           {"\xd9\xa9\xd9\xa0\xd9\xa0\xd9\xa0", 8463}}) {
        // The text is quoted in the failure message because some rows differ only in blanks or are
        // empty.
        EXPECT_EQ(remote_port_rule(c.text, 8463), c.port) << '"' << c.text << '"';
    }
}

TEST(RemotePortRule, OkStoresThePortTheRuleGives) {
    model::Settings settings;
    settings.remote_port = 8463;
    OptionsState state = open_options_state(settings);
    EXPECT_EQ(state.remote_port_text, "8463");
    // A text that is no port gives back the port the window was opened with, 8463 here, so a
    // typing mistake can't change the stored port.
    state.remote_port_text = "abc";
    EXPECT_EQ(finish_options(state).remote_port, 8463);
    state.remote_port_text = " +9100 ";
    EXPECT_EQ(finish_options(state).remote_port, 9100);
}

// Builds an adapter with its addresses in the order given. Each one also gets the link-local
// address fe80::1, so a test that compares the whole list notices if link-local addresses get in.
// The make_address functions throw on a malformed text, which fails the test that passed it.
engine::NetAdapter listening_adapter(std::string name, std::vector<std::string> v4, std::vector<std::string> v6) {
    engine::NetAdapter out{.name = std::move(name)};
    for (const std::string& text : v4) out.ipv4.push_back(asio::ip::make_address_v4(text));
    for (const std::string& text : v6) out.ipv6.push_back(asio::ip::make_address_v6(text));
    out.link_local.push_back(asio::ip::make_address("fe80::1"));
    return out;
}

// The order of the entries matters because the chosen entry is kept as an index. Places 0 and 1
// are the fixed entries, then come eth0's two IPv4 addresses at 2 and 3, its IPv6 address at 4 and
// wlan0's address at 5.
TEST(ListenEntries, EachAdaptersIpv4ThenIpv6AddressesAfterTheTwoFixedOnes) {
    const std::vector<engine::NetAdapter> adapters{listening_adapter("eth0", {"192.168.1.20", "10.0.0.5"}, {"fd00::5"}),
                                                   listening_adapter("wlan0", {"172.16.0.9"}, {})};
    const AdapterEntries entries = listen_entries(adapters, "");
    std::vector<std::string> values;
    for (const AdapterEntry& entry : entries.entries) values.push_back(entry.value);
    EXPECT_EQ(values, (std::vector<std::string>{"", "127.0.0.1", "192.168.1.20", "10.0.0.5", "fd00::5", "172.16.0.9"}))
        << "link-local addresses are left out";
    EXPECT_EQ(entries.entries[0].label, "Every local network address");
    EXPECT_EQ(entries.entries[1].label, "This computer only (127.0.0.1)");
    // The label is the adapter's name, a dash and the address. The address is isolated as
    // left-to-right text so that a right-to-left label around it can't reorder its parts.
    EXPECT_EQ(entries.entries[4].label, "eth0 \u2014 " + i18n::isolate_ltr("fd00::5"));
}

// One adapter with two addresses gives four entries, 0 to 3. A stored address that matches none of
// them is added at the end, so it is chosen at index 4 and the list grows to five.
TEST(ListenEntries, TheStoredAddressIsChosenExactlyOrListedAsNotConnected) {
    const std::vector<engine::NetAdapter> adapters{listening_adapter("eth0", {"10.0.0.5"}, {"fd00::5"})};
    struct Case {
        std::string stored;
        std::size_t chosen;
        std::string extra;  // the label of an added entry
    };
    // Blanks around the stored text are ignored, but otherwise it is compared as text and not as
    // an address. "FD00::5" means the same address as the listed "fd00::5" and still gets an entry
    // of its own, shown just as it was stored.
    for (const Case& c : std::vector<Case>{{"", 0, ""},
                                           {"127.0.0.1", 1, ""},
                                           {" 10.0.0.5 ", 2, ""},
                                           {"fd00::5", 3, ""},
                                           {"FD00::5", 4, "FD00::5 (not connected)"},
                                           {"10.0.0.05", 4, "10.0.0.05 (not connected)"},
                                           {"192.168.9.9", 4, "192.168.9.9 (not connected)"}}) {
        const AdapterEntries entries = listen_entries(adapters, c.stored);
        EXPECT_EQ(entries.chosen, c.chosen) << c.stored;
        EXPECT_EQ(entries.entries.size(), c.extra.empty() ? 4U : 5U) << c.stored;
        if (!c.extra.empty()) {
            EXPECT_EQ(entries.entries.back().label, c.extra);
        }
    }
}

TEST(RemoteChoices, OnlyAChangeTheServerWouldRunCountsAsChanged) {
    model::Settings settings;
    // The server starts as switched on in these settings, so that the last row, which switches it
    // off, is a real change.
    settings.remote_on = true;
    settings.remote_port = 8463;
    struct Case {
        std::string port_text;
        std::string listen;
        bool on;
        bool changed;
    };
    // The port is compared after the port rule has run, not as typed. "80", "letters" and the
    // empty text all fall back to 8463, which is the port already stored, so nothing would change
    // on the server. "9000" passes the rule and differs.
    for (const Case& c : std::vector<Case>{{"8463", "", true, false},
                                           {"80", "", true, false},
                                           {"letters", "", true, false},
                                           {"", "", true, false},
                                           {"9000", "", true, true},
                                           {"8463", "127.0.0.1", true, true},
                                           {"8463", "", false, true}}) {
        // Each row opens a new state, so edits made for one row can't count as changes in the
        // next.
        OptionsState state = open_options_state(settings);
        state.remote_port_text = c.port_text;
        state.working.remote_listen = c.listen;
        state.working.remote_on = c.on;
        EXPECT_EQ(remote_choices_changed(state), c.changed) << c.port_text << " " << c.listen << " " << c.on;
    }
}

// A changed page comes before whatever the server reports. The first row has a port in use and
// still gives the "changes on OK" line, with no error, because the status belongs to choices the
// page no longer shows.
TEST(RemoteChoices, TheStateLineFollowsTheServerUnlessThePageChanged) {
    struct Case {
        bool changed;
        std::optional<remote::RemoteStatus> status;
        RemoteLine line;
        bool error;
    };
    // Makes the status of a server listening on the given addresses, all at port 8463.
    const auto on = [](std::initializer_list<const char*> addresses) {
        remote::Listening listening;
        for (const char* address : addresses)
            listening.sockets.emplace_back(asio::ip::make_address(address), 8463);
        return remote::RemoteStatus{listening};
    };
    for (const Case& c : std::vector<Case>{
             {true, remote::RemoteStatus{remote::PortInUse{8443}}, {RemoteLineKind::changes_on_ok, ""}, false},
             {false, std::nullopt, {RemoteLineKind::off, ""}, false},
             {false, remote::RemoteStatus{remote::StatusOff{}}, {RemoteLineKind::off, ""}, false},
             {false, on({"192.168.1.5"}), {RemoteLineKind::on, ""}, false},
             {false, on({"192.168.1.5", "127.0.0.1"}), {RemoteLineKind::on, ""}, false},
             {false, on({"127.0.0.1"}), {RemoteLineKind::this_computer_only, ""}, false},
             {false, on({"127.0.0.1", "::1"}), {RemoteLineKind::this_computer_only, ""}, false},
             {false, remote::RemoteStatus{remote::NoAddress{}}, {RemoteLineKind::no_network, ""}, true},
             {false, remote::RemoteStatus{remote::PortInUse{8443}}, {RemoteLineKind::port_in_use, "8443"}, true},
             {false, remote::RemoteStatus{remote::Failed{"no key"}}, {RemoteLineKind::failed, "no key"}, true}}) {
        const RemoteLine line = remote_line(c.changed, c.status);
        EXPECT_EQ(line, c.line) << static_cast<int>(c.line.kind);
        // Only no network, a port in use and a failure are errors. Being off, or reachable from
        // this computer alone, is a normal state.
        EXPECT_EQ(is_error_line(line.kind), c.error) << static_cast<int>(c.line.kind);
    }
}

// The two numbers in a device are its times, and 0 stands for a time that isn't known. It must
// give an empty cell and not a date at the start of the clock's epoch. Column 0 is the name,
// columns 1 and 2 are the times.
TEST(RemoteChoices, UnknownTimesGiveEmptyCellsAndNamesAreIsolated) {
    const std::vector<remote::Device> devices{{"a", "Test phone", 1700000000, 0, "h"},
                                              {"b", "\xd9\x85\xd9\x86 1/2", 0, 0, "h"}};
    const std::vector<std::vector<std::string>> rows = devices_rows(paired_devices(devices));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0][0], i18n::isolate_auto("Test phone"));
    // Only the presence of a text is checked, which leaves the way a time is written open.
    EXPECT_FALSE(rows[0][1].empty());
    EXPECT_EQ(rows[0][2], "");
    EXPECT_EQ(rows[1][0], i18n::isolate_auto("\xd9\x85\xd9\x86 1/2"));
    EXPECT_EQ(rows[1][1], "");
}

TEST(PairingTexts, CodeCountdownAndLink) {
    EXPECT_EQ(grouped_code("01234567"), "0123 4567");
    struct Case {
        remote::Monotonic::duration left;
        std::string text;
    };
    // Part seconds are dropped, so 599999 ms is 9:59 and not 10:00. Seconds have two digits and
    // minutes aren't padded, as in 1:01 for 61 s. Time past the end stays at 0:00 and never shows
    // a minus sign.
    for (const Case& c : std::vector<Case>{{600s, "10:00"},
                                           {599999ms, "9:59"},
                                           {61s, "1:01"},
                                           {59s, "0:59"},
                                           {0s, "0:00"},
                                           {-3s, "0:00"}})
        EXPECT_EQ(countdown_text(c.left), c.text);
    // The code goes into the fragment of the address, which a browser doesn't send with its
    // request for the page. With no code on offer the link is the bare address.
    EXPECT_EQ(pairing_link("https://192.168.1.20:8463/", remote::CodeOnOffer{"01234567", 600s}),
              "https://192.168.1.20:8463/#pair=01234567");
    EXPECT_EQ(pairing_link("https://192.168.1.20:8463/", std::nullopt), "https://192.168.1.20:8463/");
}

// Gives each test a real RemoteControl that keeps its files in a temporary folder, joined to an
// Options state. Members go in reverse order of declaration, so the state and the control are gone
// before the folder they write to is removed.
class PairingTest : public ::testing::Test {
protected:
    PairingTest() {
        auto [sender, receiver] = ipc::make_request_channel();
        receiver_.emplace(std::move(receiver));
        remote::RemoteLinks links{ipc::AppInbox{sender, [] {}}, {}};
        // An empty adapter list keeps the tests apart from the network of the machine they run on.
        links.adapters = [] { return std::vector<engine::NetAdapter>{}; };
        control = remote::RemoteControl::create(folder.path() / "remote", std::move(links));
        state = open_options_state(model::Settings{});
        // The join comes last because it needs both the control and the opened state.
        with_remote(state, control);
    }

    // Asks the control itself and not the window, so it tells whether a phone could still pair.
    bool code_works() const { return control->pairing_status().code.has_value(); }

    testing::TempFolder folder;
    std::optional<ipc::RequestReceiver> receiver_;
    std::shared_ptr<remote::RemoteControl> control;
    OptionsState state;
};

TEST_F(PairingTest, PairShowsTheWindowWithAFreshCodeAndPairWordOpensTheRemotePage) {
    open_at(state, "pair");
    EXPECT_EQ(state.page, 11U);
    ASSERT_TRUE(state.sub_window && std::holds_alternative<PairWindow>(*state.sub_window));
    ASSERT_TRUE(code_works());
    // A copy of the text, because the next pairing replaces the code it is compared with.
    const std::string first = control->pairing_status().code->code;
    EXPECT_EQ(first.size(), 8U);
    // A lower bound and not an exact time, since the clock runs on between making the code and
    // reading it.
    EXPECT_EQ(control->pairing_status().code->left > 590s, true);
    pair(state);
    EXPECT_NE(control->pairing_status().code->code, first) << "each pairing asks for a new code";

    // A state that was never joined to a control still opens the pairing window, so pairing has to
    // cope with having no server to ask.
    OptionsState without = open_options_state(model::Settings{});
    pair(without);
    EXPECT_TRUE(without.sub_window && std::holds_alternative<PairWindow>(*without.sub_window));
}

// Pairing moves the yardstick for "changed". Before it, 9100 is compared with the settings the
// window opened with and counts as changed. After it, the same 9100 is what the server was handed,
// so going back to the base port is now the change.
TEST_F(PairingTest, AfterPairingThePagesChoicesAreComparedWithThoseTheServerWasHanded) {
    state.working.remote_on = true;
    state.remote_port_text = "9100";
    EXPECT_TRUE(remote_choices_changed(state));
    pair(state);
    EXPECT_FALSE(remote_choices_changed(state)) << "the server's own state shows";
    state.remote_port_text = std::to_string(state.base.remote_port);
    EXPECT_TRUE(remote_choices_changed(state)) << "the base port differs from the one applied";
}

// What decides is whether a pairing window is still there after the step, not the answer alone.
// Keeping the window open with nothing new in the slot keeps the code, while Done, Close, another
// window in the slot or the end of the Options window withdraws it.
TEST_F(PairingTest, TheCodeIsWithdrawnWhenThePairingWindowGoes) {
    struct Case {
        std::string how;
        std::function<void()> go;
        bool works;
    };
    const std::vector<Case> cases{
        {"kept open", [&] { settle_sub_window(state, PairWindow{}, SubWindowAnswer::keep_open); }, true},
        {"Done", [&] { settle_sub_window(state, PairWindow{}, SubWindowAnswer::ok); }, false},
        {"Close", [&] { settle_sub_window(state, PairWindow{}, SubWindowAnswer::cancel); }, false},
        {"replaced by another window",
         [&] {
             // The slot is filled before settling, as when the pairing window's own frame opens
             // another one. The answer says keep open, yet the new window wins and the code goes.
             state.sub_window = new_login();
             settle_sub_window(state, PairWindow{}, SubWindowAnswer::keep_open);
         },
         false},
        {"replaced by a new pairing",
         [&] {
             // The old window leaves here too, but the slot holds a new pairing window. Its fresh
             // code must not be withdrawn along with the old window.
             pair(state);
             settle_sub_window(state, PairWindow{}, SubWindowAnswer::keep_open);
         },
         true},
        {"the Options window closed",
         [&] {
             // The call gets nothing but the state, so the pairing window has to be put into the
             // slot that the loop emptied.
             state.sub_window = PairWindow{};
             stop_sub_window_sign_in(state);
         },
         false}};
    for (const Case& c : cases) {
        // Each case starts with an empty slot and a working code, so a code withdrawn by one case
        // can't decide the next.
        state.sub_window.reset();
        ASSERT_TRUE(control->new_pairing_code());
        c.go();
        EXPECT_EQ(code_works(), c.works) << c.how;
    }
}

// Reads a whole file as text. A file that can't be opened gives an empty text and no error.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PairingTest, RemoveForgetsTheSelectedDeviceOnTheServerAndClearsTheSelection) {
    ASSERT_TRUE(control->add_device("first phone"));
    ASSERT_TRUE(control->add_device("second phone"));
    state.devices_view.selected = 2;  // past the list: nothing
    forget_selected_device(state);
    // A selection past the end is left as it is and no device is forgotten.
    EXPECT_EQ(state.devices_view.selected, std::optional<std::uint64_t>(2));
    state.devices_view.selected = 1;
    forget_selected_device(state);
    EXPECT_FALSE(state.devices_view.selected);
    // The selection is cleared at once, but the device itself goes on another thread, so the list
    // is polled for up to ten seconds. Running out of time only ends the loop; the assertion after
    // it reports the failure.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (control->devices().size() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(control->devices().size(), 1U);
    EXPECT_EQ(control->devices()[0].name, "first phone");
    // The file is read without a wait of its own, so this counts on it being up to date once the
    // list shows one device.
    const std::string saved = file_text(folder.path() / "remote" / "devices.json");
    // This check also covers a missing file, whose empty text would pass the next one.
    EXPECT_NE(saved.find("first phone"), std::string::npos);
    EXPECT_EQ(saved.find("second phone"), std::string::npos);
}

}  // namespace
}  // namespace harvel::app::options
