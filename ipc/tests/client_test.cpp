// The channel's client against real listeners: the endpoint stand-in, a
// python3 fake that knows the token, and a python3 recorder on a port a
// stale ipc.json names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "i18n/io_error.h"
#include "ipc/client.h"
#include "ipc/data_files.h"
#include "ipc/envelope.h"
#include "ipc/tests/channel_rig.h"
#include "ipc/token.h"
#include "testing/ipc_endpoint/request_text.h"

namespace harvel::ipc {
namespace {

using Clock = std::chrono::steady_clock;

IpcRequest add_request() {
    IpcRequest request;
    request.url = "https://example.test/file.zip";
    request.later = true;
    return request;
}

IpcRequest list_request() {
    IpcRequest request;
    request.query = "list";
    return request;
}

TEST(Client, HandsRequestsToTheRunningEndpoint) {
    // The one scripted line is meant for the list query; the request sent before it must succeed
    // without using it up.
    auto running = rig::start_endpoint({R"({"downloads":[]})"});
    ASSERT_TRUE(running);
    const Client client(running->endpoint_file());
    ASSERT_TRUE(client.send_expect_ok(add_request()));
    EXPECT_EQ(client.exchange(list_request(), answer_wait), R"({"downloads":[]})");
    const std::string printed = *testing::request_text(add_request());
    // The endpoint is a process of its own and writes its log in its own time, so the text is
    // waited for rather than read once.
    EXPECT_TRUE(rig::eventually([&] { return running->output().find(printed) != std::string::npos; }))
        << running->output();
}

TEST(Client, ReadsTheAnswerOfAListenerThatKnowsTheToken) {
    rig::TempFolder folder;
    const std::string token = new_token();
    // After the token come the answers, one for each request in the order sent below. The first
    // shows that blanks and a carriage return around "ok" do not matter; "(close)" ends the
    // connection without an answer, once for each way of asking.
    auto fake = rig::start_python_peer("fake_listener.py", {token, "  ok \r", "denied", "(close)", "(close)"},
                                       folder.path() / "fake.log");
    ASSERT_TRUE(fake);
    const auto file = folder.path() / "ipc.json";
    ASSERT_TRUE(write_atomic(file, *endpoint_json(Endpoint{fake->port, token, 1})));
    const Client client(file);
    EXPECT_TRUE(client.send_expect_ok(add_request()));
    auto denied = client.send_expect_ok(add_request());
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().user_text(), "refused: denied");
    auto silent = client.send_expect_ok(add_request());
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().user_text(), "refused: no answer");
    // The same silence that send_expect_ok reports as "no answer" is no failure to exchange, which
    // hands the empty text to its caller.
    EXPECT_EQ(client.exchange(list_request(), answer_wait), std::string());
    // The listener got the envelope the client wrote, token included.
    EXPECT_NE(fake->output().find("request " + *write_envelope(Envelope{token, add_request()})),
              std::string::npos)
        << fake->output();
}

// A listener that had no room for the request carried nothing out: it is
// asked again, and its next answer is the one given.
TEST(Client, AsksAgainWhenTheListenerHadNoRoomForTheRequest) {
    rig::TempFolder folder;
    const std::string token = new_token();
    // Two answers of "busy" and then "ok" make three requests for a single call, which is the
    // number counted below.
    auto fake = rig::start_python_peer("fake_listener.py", {token, "busy", "busy", "ok"}, folder.path() / "fake.log");
    ASSERT_TRUE(fake);
    const auto file = folder.path() / "ipc.json";
    ASSERT_TRUE(write_atomic(file, *endpoint_json(Endpoint{fake->port, token, 1})));
    EXPECT_TRUE(Client(file).send_expect_ok(add_request()));
    std::size_t requests = 0;
    // The log is read anew in each step. That is sound because it only grows, so a position found
    // earlier still holds; `at + 1` moves the search past the last find.
    for (auto at = fake->output().find("request "); at != std::string::npos;
         at = fake->output().find("request ", at + 1)) {
        ++requests;
    }
    EXPECT_EQ(requests, 3u) << fake->output();
}

TEST(Client, FindsNothingToTalkTo) {
    // Without a path there is no data folder, and the client says so before it looks for any file
    // or port.
    EXPECT_EQ(Client(std::nullopt).send_expect_ok(add_request()).error().user_text(),
              "not running: no data dir");
    rig::TempFolder folder;
    const auto file = folder.path() / "ipc.json";
    auto missing = Client(file).send_expect_ok(add_request());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IpcSendError::Kind::NotRunning);
    folder.write("ipc.json", R"({"port":1,"token":"t"})");
    EXPECT_EQ(Client(file).send_expect_ok(add_request()).error().kind, IpcSendError::Kind::NotRunning);
    // A link in place of the file could name anyone's listener: it is not read.
    folder.write("elsewhere.json", R"({"port":1,"token":"t","pid":1})");
    // The old file has to go first, since a link cannot be made under a name that is taken.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(folder.path() / "elsewhere.json", file);
    // ELOOP is the error for opening a link that must not be followed. The exact text shows that
    // the client stopped at the file and never tried the port named behind the link.
    EXPECT_EQ(Client(file).send_expect_ok(add_request()).error().user_text(),
              "not running: " + i18n::IoError::from_errno(ELOOP).text);
}

TEST(Client, RefusesAnEndpointFileOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
    // A real endpoint with a good file, so that after the change of owner the owner is the one
    // thing wrong and the refusal can have no other cause.
    auto running = rig::start_endpoint();
    ASSERT_TRUE(running);
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::chown(running->endpoint_file().c_str(), nobody, nobody), 0);
    auto sent = Client(running->endpoint_file()).send_expect_ok(add_request());
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().user_text(), "not running: ipc.json belongs to another user");
}

// A stale ipc.json names a port another program now listens on: that
// program learns a random nonce and nothing else.
void expect_only_a_hello_reaches(std::optional<std::string> user) {
    // Used for a listener of the test's own user and for one of another user. The recorder cannot
    // prove that it knows the token, so the client has to stop after its hello.
    rig::TempFolder folder;
    auto recorder = rig::start_python_peer("recorder.py", {}, folder.path() / "recorder.log", user);
    ASSERT_TRUE(recorder);
    const auto file = folder.path() / "ipc.json";
    ASSERT_TRUE(write_atomic(file, *endpoint_json(Endpoint{recorder->port, new_token(), 1})));
    IpcRequest request = add_request();
    // The cookies and the new token in the file are what must stay back: either of them in the
    // recorded bytes would break the exact length checked below.
    request.cookies = "session=secret";
    auto sent = Client(file).send_expect_ok(request);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().user_text(), "not running: 127.0.0.1:" + std::to_string(recorder->port) +
                                            " is not the running Harvel (stale ipc.json)");
    std::string recorded;
    ASSERT_TRUE(rig::eventually([&] {
        const std::string said = recorder->output();
        const auto at = said.find("got ");
        // The line feed is waited for as well, so a line the recorder is still writing is not
        // taken for the whole. The text kept is what stands between "got " and that line feed.
        if (at == std::string::npos || said.find('\n', at) == std::string::npos) return false;
        recorded = said.substr(at + 4, said.find('\n', at) - at - 4);
        return true;
    }));
    // {"hello":"<64 hex digits>"} and its line feed, in hex: 13 + 64 + 3 bytes.
    const std::string head = "7b2268656c6c6f223a22";  // {"hello":"
    const std::string tail = "227d0a";               // "}\n
    // Two hex digits stand for one byte: 10 bytes of head, 64 of nonce and 3 of tail make 77
    // bytes, or 154 digits. With both ends checked too, nothing but the nonce is left open.
    ASSERT_EQ(recorded.size(), 2 * (head.size() / 2 + 64 + tail.size() / 2)) << recorded;
    EXPECT_TRUE(recorded.starts_with(head)) << recorded;
    EXPECT_TRUE(recorded.ends_with(tail)) << recorded;
}

TEST(Client, SendsAStaleListenerOnlyItsHello) { expect_only_a_hello_reaches(std::nullopt); }

TEST(Client, SendsAnotherUsersListenerOnlyItsHello) {
    // Starting a process under another user's id takes root, so the test is skipped for others
    // rather than failed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the listener as another user";
    expect_only_a_hello_reaches("nobody");
}

}  // namespace
}  // namespace harvel::ipc
