// The window-less mode's reading of its options and ports, and the wake
// channel its loop sleeps on.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/headless/hand_over.h"
#include "app/headless/options.h"
#include "app/headless/wake_channel.h"

namespace harvel::app::headless {
namespace {

// Handed to option_value as the fallback variable. The test that uses it sets or clears it before
// each row, so no row reads the value of the one before.
constexpr const char* variable = "QRV_TEST_HEADLESS_OPTION";

// One command line and environment with the value they should give. An expected nullopt means the
// option counts as not given, and `what` only labels a failure.
struct OptionCase {
    const char* what;
    const char* name;
    std::vector<std::string> arguments;
    const char* environment;  // null: unset
    std::optional<std::string> expected;
};

TEST(HeadlessOptions, TheFirstMatchingArgumentDecidesElseTheEnvironment) {
    // Two rows look alike but part ways: a trailing "--port" has no value after it, so the
    // variable's 77 is used, while "--port=" is a match with an empty value and gives nothing,
    // even though 77 is set. A separate value is taken whatever it looks like, so "--data" accepts
    // "--headless".
    const std::vector<OptionCase> cases = {
        {"separate value", "port", {"--headless", "--port", "8443"}, "1", "8443"},
        {"joined value", "port", {"--port=8443"}, "1", "8443"},
        {"first of two wins", "port", {"--port=1", "--port", "2"}, nullptr, "1"},
        {"last argument falls back", "port", {"--headless", "--port"}, "77", "77"},
        {"empty joined value hides the variable", "port", {"--port="}, "77", std::nullopt},
        {"value that looks like a switch", "data", {"--data", "--headless"}, nullptr, "--headless"},
        {"blank value is none", "data", {"--data", "  "}, "x", std::nullopt},
        {"kept untrimmed", "listen", {"--listen= 10.0.0.1 "}, nullptr, " 10.0.0.1 "},
        {"longer name does not match", "port", {"--portable=1"}, nullptr, std::nullopt},
        {"environment only", "port", {}, " 9000 ", " 9000 "},
        {"nothing", "port", {"--headless"}, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.environment) {
            ::setenv(variable, c.environment, 1);
        } else {
            ::unsetenv(variable);
        }
        EXPECT_EQ(option_value(c.arguments, c.name, variable), c.expected) << c.what;
    }
    ::unsetenv(variable);
}

// The rows sit on both sides of each limit: 0 and 65536 are refused, 65535 passes. One plus sign,
// blanks around the digits and leading zeros are accepted, so "00080" is 80. The twenty-digit
// number is too large for 64 bits and must be refused, not wrapped into range.
TEST(HeadlessOptions, PortsAreDigitsFromOneTo65535) {
    const std::vector<std::pair<const char*, std::optional<std::uint16_t>>> cases = {
        {"8443", 8443},  {"+8443", 8443}, {" 8443 ", 8443}, {"00080", 80}, {"65535", 65535},
        {"0", std::nullopt}, {"-1", std::nullopt}, {"65536", std::nullopt}, {"84a3", std::nullopt},
        {"+", std::nullopt}, {"-", std::nullopt},  {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_port(text), expected) << text;
}

TEST(HeadlessOptions, TheOwnershipHintFollowsOnlyAPermissionError) {
    const std::string hint = ownership_hint(std::make_error_code(std::errc::permission_denied));
    // The exact size pins the whole hint, so rewording it means changing this number as well.
    EXPECT_EQ(hint.size(), 160u);
    EXPECT_EQ(hint.front(), '\n');
    EXPECT_EQ(ownership_hint(std::make_error_code(std::errc::read_only_file_system)), "");
}

TEST(StartUpRequest, ALocalTorrentIsMadeAbsoluteAndAddressesStayAsGiven) {
    // Relative names are expected under the directory the test runs in, so it is read here and not
    // written out. The extension matches in either case, and the magnet link stays as given
    // although it ends in ".torrent".
    const auto cwd = std::filesystem::current_path();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"x.torrent"}, (cwd / "x.torrent").string()},
        {{"sub/Y.TORRENT"}, (cwd / "sub/Y.TORRENT").string()},
        {{"/abs/z.torrent"}, "/abs/z.torrent"},
        {{"/d", "https://example.test/z.torrent"}, "https://example.test/z.torrent"},
        {{"magnet:?xt=urn:btih:0.torrent"}, "magnet:?xt=urn:btih:0.torrent"},
    };
    for (const auto& [arguments, expected] : cases) {
        const auto request = start_up_request(arguments);
        ASSERT_TRUE(request && request->url) << arguments.back();
        EXPECT_EQ(*request->url, expected) << arguments.back();
    }
    EXPECT_FALSE(start_up_request(std::vector<std::string>{"--nothing-known"}));
}

TEST(HeadlessWake, AWakeFromAnyThreadEndsTheWait) {
    WakeChannel channel;
    channel.request_frame();
    channel.request_frame();  // dropped: the channel holds one message
    channel.wait_for(std::chrono::hours{1});  // a lost wake would hang here

    // The first wait has used up the held message, so this one depends on the new thread. The
    // request may come before or during the wait, and either must end it. The join comes before
    // `channel` goes away, because the thread holds a reference to it.
    std::thread waker([&channel] { channel.request_frame(); });
    channel.wait_for(std::chrono::hours{1});
    waker.join();
}

}  // namespace
}  // namespace harvel::app::headless
