// The remote control's starts: which addresses it listens on, what its
// status says after each kind of start, and the page addresses it shows.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "remote/lib/remote_control.h"
#include "remote_rig.h"
#include "testing/child_process.h"

namespace harvel::remote {
namespace {

using asio::ip::make_address;

// The texts must be valid addresses of their kind, since asio throws on others.
engine::NetAdapter adapter(std::string name, std::vector<std::string> v4, std::vector<std::string> v6) {
    engine::NetAdapter made;
    made.name = std::move(name);
    for (const auto& text : v4) made.ipv4.push_back(asio::ip::make_address_v4(text));
    for (const auto& text : v6) made.ipv6.push_back(asio::ip::make_address_v6(text));
    return made;
}

// Keeps the order, so comparing the texts also checks how the addresses are sorted.
std::vector<std::string> texts_of(const std::vector<asio::ip::address>& addresses) {
    std::vector<std::string> texts;
    for (const auto& address : addresses) texts.push_back(address.to_string());
    return texts;
}

TEST(ListenAddresses, FollowTheListenSetting) {
    const std::vector<engine::NetAdapter> adapters{
        adapter("Ethernet", {"198.51.100.7", "192.168.1.20", "10.0.0.5"}, {"fd00::5", "2001:db8::1"}),
        adapter("wlan0", {"172.16.0.9", "172.32.0.1", "10.0.0.5"}, {}),
    };
    struct Case {
        std::string_view listen;
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"  ", {"10.0.0.5", "172.16.0.9", "192.168.1.20", "fd00::5"}},
        {"127.0.0.1", {"127.0.0.1"}},
        {"[::1]", {"::1"}},
        {"0.0.0.0", {}},
        {"::", {}},
        {"192.168.1.20", {"192.168.1.20"}},
        {"192.168.1.30", {}},
        {" ETHERNET ", {"10.0.0.5", "192.168.1.20", "198.51.100.7", "2001:db8::1", "fd00::5"}},
        {"eth9", {}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.listen));
        EXPECT_EQ(texts_of(listen_addresses(one.listen, adapters)), one.chosen);
    }
}

// A lower rank is better. Public IPv4 comes after the three private ranges, private IPv6 after
// that, and loopback last, since no other device can reach it.
TEST(PageAddresses, AreRankedForPeople) {
    struct Case {
        std::string_view address;
        int rank;
    };
    for (const Case& one : {Case{"192.168.1.20", 0}, Case{"10.0.0.5", 1}, Case{"172.20.0.1", 2}, Case{"172.32.0.1", 3},
                            Case{"8.8.8.8", 3}, Case{"fd00::5", 4}, Case{"127.0.0.1", 5}, Case{"::1", 5}}) {
        SCOPED_TRACE(std::string(one.address));
        EXPECT_EQ(address_rank(make_address(std::string(one.address))), one.rank);
    }
    EXPECT_EQ(page_address({make_address("192.168.1.20"), 8463}), "https://192.168.1.20:8463/");
    // An IPv6 address needs brackets in a URL, or its colons would run into the port's.
    EXPECT_EQ(page_address({make_address("fd00::5"), 8463}), "https://[fd00::5]:8463/");
}

TEST(ComputerName, IsTrimmedAndSmall) {
    ::setenv("COMPUTERNAME", "  MyPC\n", 1);
    EXPECT_EQ(computer_name(), "mypc");
    ::setenv("COMPUTERNAME", std::string(64, 'a').c_str(), 1);
    // 64 letters are one more than a DNS label may hold, so the name is refused rather than cut
    // short.
    EXPECT_FALSE(computer_name());
    ::unsetenv("COMPUTERNAME");
    // Without the variable a name must still be found some other way.
    EXPECT_TRUE(computer_name());
}

// Each test makes its control as a local, so the control is let go before the window and folder it
// uses.
class ServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<RemoteControl> make(std::vector<engine::NetAdapter> adapters = {}) {
        RemoteLinks links{window.inbox(), {}};
        // Stands in for the machine's own adapters, so results don't depend on where the test
        // runs. The list is captured by value because it is read after make() has returned.
        links.adapters = [adapters] { return adapters; };
        return RemoteControl::create(folder.path() / "remote", std::move(links));
    }

    testing::TempFolder folder;
    test::StandInWindow window;
};

TEST_F(ServiceTest, ReportsEachKindOfStart) {
    auto control = make({adapter("eth0", {"198.51.100.7"}, {})});
    EXPECT_EQ(control->status(), RemoteStatus(StatusOff{}));
    EXPECT_TRUE(control->status_sorted().empty());
    // The only adapter has a public address, which a blank setting doesn't pick, so nothing is
    // left to listen on.
    control->apply_settings({true, 0, "", {}});
    EXPECT_EQ(control->status(), RemoteStatus(NoAddress{}));
    control->apply_settings({true, 0, "0.0.0.0", {}});
    EXPECT_EQ(control->status(), RemoteStatus(NoAddress{}));
    // Neither start found an address, and no certificate is reported until one does.
    EXPECT_FALSE(control->fingerprint());

    control->apply_settings({true, 0, "127.0.0.1", {}});
    // Kept in a variable because get_if points into it; a pointer into a temporary would dangle.
    const RemoteStatus listening_status = control->status();
    const auto* listening = std::get_if<Listening>(&listening_status);
    ASSERT_NE(listening, nullptr);
    ASSERT_EQ(listening->sockets.size(), 1U);
    // Port 0 lets the system choose, so the expected address is built from the port the socket
    // really got.
    EXPECT_EQ(control->status_sorted(),
              std::vector<std::string>{"https://127.0.0.1:" + std::to_string(listening->sockets[0].port()) + "/"});
    ASSERT_TRUE(control->fingerprint());
    // A SHA-256 digest is 32 bytes: 64 hex digits and 31 colons make 95 characters.
    EXPECT_EQ(control->fingerprint()->size(), 95U);

    const std::uint64_t generation = control->generation();
    // Applying equal settings must not restart anything, while a change in the host names alone
    // counts as a new start, though address and port stay the same.
    control->apply_settings({true, 0, "127.0.0.1", {}});
    EXPECT_EQ(control->generation(), generation);
    control->apply_settings({true, 0, "127.0.0.1", {"phone.example"}});
    EXPECT_EQ(control->generation(), generation + 1);
}

// The window's starts run on threads of their own, which may run in any
// order: each applies the newest settings wanted, so the last ones win.
TEST_F(ServiceTest, StartsThatOvertakeEachOtherEndOnTheLastSettings) {
    auto control = make({adapter("eth0", {"198.51.100.7"}, {})});
    // Both wishes are in place before any start runs, so the first must never take effect.
    control->want_settings({true, 0, "127.0.0.1", {}});
    control->want_settings({false, 0, "127.0.0.1", {}});
    control->apply_wanted();
    EXPECT_EQ(control->status(), RemoteStatus(StatusOff{}));
    const std::uint64_t generation = control->generation();
    control->apply_wanted();  // the first start, come late
    EXPECT_EQ(control->generation(), generation) << "nothing restarts for settings already applied";
    EXPECT_EQ(control->status(), RemoteStatus(StatusOff{}));
}

// The port field is left at 0 for the system to fill, and getsockname reads back which port it
// chose. The holder must stay open until the status has been checked.
TEST_F(ServiceTest, APortHeldElsewhereIsInUse) {
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
    const std::uint16_t port = ntohs(address.sin_port);

    auto control = make();
    control->apply_settings({true, port, "127.0.0.1", {}});
    EXPECT_EQ(control->status(), RemoteStatus(PortInUse{port}));
    ::close(holder);
}

TEST_F(ServiceTest, ACertificateFailureFailsTheStartAndKeepsTheFingerprint) {
    auto control = make();
    control->apply_settings({true, 0, "127.0.0.1", {}});
    const auto fingerprint = control->fingerprint();
    ASSERT_TRUE(fingerprint);
    // Turned off first because applying settings equal to the current ones does nothing; the start
    // below would not happen otherwise.
    control->apply_settings({false, 0, "127.0.0.1", {}});
    std::filesystem::remove_all(folder.path() / "remote");
    // A plain file in the folder's place makes writing beneath it fail for every user, even root,
    // which changed permissions would not do.
    testing::write_file(folder.path() / "remote", "a file where the folder belongs");
    control->apply_settings({true, 0, "127.0.0.1", {}});
    const RemoteStatus failed_status = control->status();
    const auto* failed = std::get_if<Failed>(&failed_status);
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->text.empty());
    // The fingerprint still names the last certificate that loaded, although that certificate's
    // files are gone.
    EXPECT_EQ(control->fingerprint(), fingerprint);
}

}  // namespace
}  // namespace harvel::remote
