// FTP retrievals against real servers on loopback: whole files over plain
// FTP, explicit and implicit TLS with one login for the retrievals that
// follow, restarts at an offset, the size and time of the file, the data
// connection modes, the pool's rules, the server's refusals as its reply
// codes, and cancellation.
#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>

#include <filesystem>
#include <future>

#include "engine/http/block_pool.h"
#include "engine/tests/rig/ftp.h"
#include "testing/digest.h"
#include "testing/ftp_servers.h"
#include "testing/generated_body.h"

namespace harvel::engine {
namespace {

using namespace test;
using namespace std::chrono_literals;
using harvel::testing::commands_named;
using harvel::testing::FtpCommand;
using harvel::testing::FtpFaults;
using harvel::testing::FtpFaultServer;
using harvel::testing::VsftpdServer;
using ServerSecurity = harvel::testing::FtpSecurity;

std::string sha256(std::string_view bytes) {
    return harvel::testing::to_hex(
        harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256, bytes));
}

std::size_t logins(const std::vector<FtpCommand>& commands) {
    return commands_named(commands, "USER").size();
}

std::unique_ptr<VsftpdServer> vsftpd(ServerSecurity security = ServerSecurity::Plain) {
    auto server = VsftpdServer::start(security);
    EXPECT_TRUE(server.has_value()) << server.error();
    return server ? std::move(*server) : nullptr;
}

std::unique_ptr<FtpFaultServer> faulty(FtpFaults faults) {
    auto server = FtpFaultServer::start(std::move(faults));
    EXPECT_TRUE(server.has_value()) << server.error();
    return server ? std::move(*server) : nullptr;
}

DownloadOptions trusting(const std::vector<std::uint8_t>& ca) {
    DownloadOptions options = DownloadOptions::defaults();
    if (!ca.empty()) options.extra_roots = {ca};
    return options;
}

const std::string content = harvel::testing::generated_bytes(7, 0, 3 * 1024 * 1024 + 17);

TEST(FtpTransfer, WholeFileThenRestartsOnTheSameLogin) {
    const auto modified = std::chrono::sys_seconds(std::chrono::seconds(1'600'000'000));
    for (const auto security :
         {ServerSecurity::Plain, ServerSecurity::ExplicitTls, ServerSecurity::ImplicitTls}) {
        SCOPED_TRACE(static_cast<int>(security));
        auto server = vsftpd(security);
        ASSERT_TRUE(server);
        server->put("pub/file.bin", content);
        std::filesystem::last_write_time(server->root() / "pub/file.bin",
                                         std::chrono::file_clock::from_sys(modified));
        auto target = ftp_target(server->url("/pub/file.bin"), trusting(server->ca_der()));
        Runtime runtime;
        CancellationToken cancel;

        auto opened = runtime.run(ftp_open(target, cancel));
        ASSERT_TRUE(opened.has_value()) << opened.error().diagnostic();
        EXPECT_EQ(opened->size, content.size());
        EXPECT_EQ(opened->modified, modified);
        EXPECT_TRUE(opened->restart);
        EXPECT_EQ(opened->transfer->kind(), ResponseBody::Kind::Ftp);
        EXPECT_EQ(opened->transfer->exact_length(), content.size());
        const Drained whole = runtime.run(read_and_release(std::move(opened->transfer)));
        ASSERT_TRUE(whole.ended) << error_text(whole.error);
        EXPECT_EQ(sha256(whole.bytes), sha256(content));
        // Handed over in blocks, never as one piece held whole.
        EXPECT_LE(whole.largest_chunk, BlockPool::block_bytes);
        EXPECT_EQ(target->pool.size(), 1u);

        // Each restart takes the pooled connection; its data connection must
        // resume the control connection's TLS session.
        for (const std::uint64_t offset : {std::uint64_t{1000}, std::uint64_t{content.size()}}) {
            auto started = runtime.run(ftp_start_at(target, offset, content.size(), cancel));
            ASSERT_TRUE(started.has_value()) << started.error().diagnostic();
            EXPECT_EQ((*started)->exact_length(), content.size() - offset);
            const Drained rest = runtime.run(read_and_release(std::move(*started)));
            ASSERT_TRUE(rest.ended) << error_text(rest.error);
            EXPECT_TRUE(rest.bytes == content.substr(offset)) << offset;
        }

        auto facts = runtime.run(ftp_file_facts(target, cancel));
        ASSERT_TRUE(facts.has_value()) << facts.error().diagnostic();
        EXPECT_EQ(facts->size, content.size());
        EXPECT_EQ(facts->modified, modified);
        EXPECT_EQ(logins(server->commands()), 1u);
    }
}

// The commands of the control connection that logged in last.
std::vector<FtpCommand> last_session(const std::vector<FtpCommand>& commands) {
    const auto users = commands_named(commands, "USER");
    std::vector<FtpCommand> session;
    if (users.empty()) return session;
    for (const FtpCommand& command : commands) {
        if (command.session == users.back().session) session.push_back(command);
    }
    return session;
}

// A connection takes its data mode when it is made: the first one, made
// before the server's features are known, uses PASV; those made after use
// EPSV when the server lists it.
TEST(FtpTransfer, DataConnectionModes) {
    struct Case {
        const char* name;
        bool epsv_server;  // vsftpd lists EPSV; the fault server here does not know it
        bool passive;
        std::vector<std::string> used_later;
        std::vector<std::string> unused_later;
    };
    const Case cases[] = {
        {"extended passive", true, true, {"EPSV"}, {"PASV", "EPRT", "PORT"}},
        {"passive", false, true, {"PASV"}, {"EPSV", "EPRT", "PORT"}},
        {"active", true, false, {"EPRT"}, {"EPSV", "PASV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<VsftpdServer> plain = c.epsv_server ? vsftpd() : nullptr;
        std::unique_ptr<FtpFaultServer> old = c.epsv_server ? nullptr : faulty({.no_epsv = true});
        harvel::testing::FtpFiles& files = plain ? static_cast<harvel::testing::FtpFiles&>(*plain)
                                                 : *old;
        files.put("f.bin", content);
        DownloadOptions options = DownloadOptions::defaults();
        options.passive_ftp = c.passive;
        auto target = ftp_target(plain ? plain->url("/f.bin") : old->url("/f.bin"), options);
        const auto commands = [&] { return plain ? plain->commands() : old->commands(); };
        Runtime runtime;

        auto opened = runtime.run(ftp_open(target, CancellationToken()));
        ASSERT_TRUE(opened.has_value()) << opened.error().diagnostic();
        EXPECT_EQ(target->epsv.load(), c.epsv_server && c.passive);
        const Drained first = runtime.run(read_and_release(std::move(opened->transfer)));
        EXPECT_TRUE(first.ended && first.bytes == content) << error_text(first.error);
        EXPECT_TRUE(commands_named(commands(), "EPSV").empty());

        target->pool.take();  // the next retrieval makes a new connection
        auto started = runtime.run(ftp_start_at(target, 0, content.size(), CancellationToken()));
        ASSERT_TRUE(started.has_value()) << started.error().diagnostic();
        const Drained later = runtime.run(read_and_release(std::move(*started)));
        EXPECT_TRUE(later.ended && later.bytes == content) << error_text(later.error);
        const auto session = last_session(commands());
        for (const auto& verb : c.used_later) EXPECT_FALSE(commands_named(session, verb).empty()) << verb;
        for (const auto& verb : c.unused_later) EXPECT_TRUE(commands_named(session, verb).empty()) << verb;
    }
}

TEST(FtpTransfer, PoolReusesLoginsUntilIdleThirtySeconds) {
    auto server = vsftpd();
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    auto target = ftp_target(server->url("/f.bin"));
    std::chrono::steady_clock::time_point now{};
    target->pool.use_clock([&now] { return now; });
    Runtime runtime;
    CancellationToken cancel;

    auto opened = runtime.run(ftp_open(target, cancel));
    ASSERT_TRUE(opened.has_value()) << opened.error().diagnostic();
    runtime.run(read_and_release(std::move(opened->transfer)));
    struct Step {
        std::chrono::seconds idle;
        std::size_t logins;
    };
    for (const Step step : {Step{29s, 1}, Step{30s, 2}, Step{0s, 2}}) {
        now += step.idle;
        auto started = runtime.run(ftp_start_at(target, 0, content.size(), cancel));
        ASSERT_TRUE(started.has_value()) << started.error().diagnostic();
        const Drained whole = runtime.run(read_and_release(std::move(*started)));
        EXPECT_TRUE(whole.ended) << error_text(whole.error);
        EXPECT_EQ(logins(server->commands()), step.logins) << step.idle.count();
    }
}

asio::awaitable<std::vector<Drained>> three_at_once(std::shared_ptr<FtpTarget> target) {
    std::vector<std::unique_ptr<FtpTransfer>> open;
    for (int i = 0; i < 3; ++i) {
        auto starting = ftp_start_at(target, 0, content.size(), CancellationToken());
        auto started = co_await std::move(starting);
        EXPECT_TRUE(started.has_value()) << started.error().diagnostic();
        if (started) open.push_back(std::move(*started));
    }
    std::vector<Drained> read;
    for (auto& transfer : open) {
        auto reading = read_and_release(std::move(transfer));
        read.push_back(co_await std::move(reading));
    }
    co_return read;
}

TEST(FtpTransfer, PoolKeepsAtMostTheConnectionCount) {
    auto server = vsftpd();
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    DownloadOptions options = DownloadOptions::defaults();
    options.connections = 2;
    auto target = ftp_target(server->url("/f.bin"), options);
    Runtime runtime;

    for (const Drained& read : runtime.run(three_at_once(target))) {
        EXPECT_TRUE(read.ended && read.bytes == content) << error_text(read.error);
    }
    EXPECT_EQ(target->pool.size(), 2u);
    EXPECT_EQ(logins(server->commands()), 3u);
}

TEST(FtpTransfer, RefusalsArriveAsTheServersReply) {
    struct Case {
        const char* name;
        FtpFaults faults;
        const char* path;  // the address's path, with its login
        std::optional<std::uint64_t> start_at;  // else the first retrieval
        std::uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {"restart refused", {.rest_refusal = 502}, "/f.bin", 100, 502,
         "the FTP server answered 502 Restarting is not supported here."},
        {"busy at the login", {.busy_logins = 1}, "/f.bin", {}, 421,
         "the FTP server answered 421 Too many users, try again later."},
        {"wrong password", {.user = "anna", .password = "s3cret"}, "/f.bin", {}, 530,
         "the FTP server answered 530 Authentication failed."},
        {"no such file", {}, "/missing.bin", {}, 550, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = faulty(c.faults);
        ASSERT_TRUE(server);
        server->put("f.bin", content);
        std::string address = server->url(c.path);
        if (!c.faults.user.empty()) address.insert(6, c.faults.user + ":wrong@");
        auto target = ftp_target(address);
        Runtime runtime;

        std::optional<DownloadError> error;
        if (c.start_at) {
            auto started = runtime.run(ftp_start_at(target, *c.start_at, content.size(), {}));
            if (!started) error = started.error();
        } else {
            auto opened = runtime.run(ftp_open(target, CancellationToken()));
            if (!opened) error = opened.error();
        }
        ASSERT_TRUE(error.has_value());
        const auto* reply = error->get<DownloadError::FtpReply>();
        ASSERT_NE(reply, nullptr) << error->diagnostic();
        EXPECT_EQ(reply->code, c.code);
        if (c.text) {
            EXPECT_EQ(error->text(), c.text);
        }
        EXPECT_EQ(error->is_transient(), c.code == 421);
    }
}

TEST(FtpTransfer, ServerWithoutSizeOrRestart) {
    auto server = faulty({.rest_refusal = 502, .no_size = true});
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    auto target = ftp_target(server->url("/f.bin"));
    Runtime runtime;

    auto opened = runtime.run(ftp_open(target, CancellationToken()));
    ASSERT_TRUE(opened.has_value()) << opened.error().diagnostic();
    EXPECT_EQ(opened->size, std::nullopt);
    EXPECT_FALSE(opened->restart);
    EXPECT_EQ(opened->transfer->exact_length(), std::nullopt);
    const Drained whole = runtime.run(read_and_release(std::move(opened->transfer)));
    EXPECT_TRUE(whole.ended && whole.bytes == content) << error_text(whole.error);
}

TEST(FtpTransfer, FactsComeFromTheConnectionAsked) {
    auto server = faulty({.mdtm_step = 60});
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    auto target = ftp_target(server->url("/f.bin"));
    Runtime runtime;

    auto opened = runtime.run(ftp_open(target, CancellationToken()));
    ASSERT_TRUE(opened.has_value()) << opened.error().diagnostic();
    runtime.run(read_and_release(std::move(opened->transfer)));
    // The pooled connection is the same session; a new target's is not.
    auto same = runtime.run(ftp_file_facts(target, CancellationToken()));
    auto other = runtime.run(ftp_file_facts(ftp_target(server->url("/f.bin")), CancellationToken()));
    ASSERT_TRUE(same.has_value() && other.has_value());
    EXPECT_EQ(same->modified, opened->modified);
    EXPECT_EQ(*other->modified - *opened->modified, 60s);
    EXPECT_EQ(other->size, content.size());
}

// A control connection that drops during the size probe was lost after the
// login; it is no failure to connect.
TEST(FtpTransfer, ASizeProbeCutOffIsALostConnection) {
    auto server = faulty({.size_drops = true});
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    auto target = ftp_target(server->url("/f.bin"));
    Runtime runtime;
    CancellationToken cancel;
    auto control = runtime.run(ftp_connect(target, asio::ip::make_address("127.0.0.1"), cancel));
    ASSERT_TRUE(control.has_value()) << control.error().diagnostic();
    auto size = runtime.run(ftp_probe_size(target, **control, cancel));
    ASSERT_FALSE(size.has_value());
    const auto* lost = size.error().get<DownloadError::Connection>();
    ASSERT_NE(lost, nullptr) << size.error().diagnostic();
    EXPECT_EQ(lost->reason, ConnectionFailure::Lost) << size.error().text();
}

// The link probe's steps: a login at one address, then the features and
// the size on that connection, which then serves a retrieval.
TEST(FtpTransfer, ConnectThenProbeTheSize) {
    auto server = vsftpd();
    ASSERT_TRUE(server);
    server->put("pub/f.bin", content);
    auto target = ftp_target("ftp://localhost:" + std::to_string(server->port()) + "/pub/f.bin");
    Runtime runtime;
    CancellationToken cancel;

    auto control = runtime.run(ftp_connect(target, asio::ip::make_address("127.0.0.1"), cancel));
    ASSERT_TRUE(control.has_value()) << control.error().diagnostic();
    auto size = runtime.run(ftp_probe_size(target, **control, cancel));
    ASSERT_TRUE(size.has_value()) << size.error().diagnostic();
    EXPECT_EQ(*size, content.size());
    EXPECT_TRUE(target->epsv.load());
    target->pool.put_back(std::move(*control));
    auto started = runtime.run(ftp_start_at(target, 0, *size, cancel));
    ASSERT_TRUE(started.has_value()) << started.error().diagnostic();
    EXPECT_TRUE(runtime.run(read_and_release(std::move(*started))).bytes == content);
    EXPECT_EQ(logins(server->commands()), 1u);

    auto refused = runtime.run(ftp_connect(target, asio::ip::make_address("127.0.0.2"), cancel));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(), "cannot connect to the server (Connection refused)");
}

// curl would say QUIT to a kept connection it closes and wait for the
// answer, holding up every transfer: a dropped connection is cut off
// instead, and the next exchange runs at once.
TEST(FtpTransfer, DroppedConnectionsAreCutOff) {
    auto server = faulty({.silent_quit = true});
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    Runtime runtime;
    {
        auto target = ftp_target(server->url("/f.bin"));
        auto facts = runtime.run(ftp_file_facts(target, CancellationToken()));
        ASSERT_TRUE(facts.has_value()) << facts.error().diagnostic();
        EXPECT_EQ(target->pool.size(), 1u);
    }
    auto again = runtime.run(ftp_file_facts(ftp_target(server->url("/f.bin")), CancellationToken()));
    ASSERT_TRUE(again.has_value()) << again.error().diagnostic();
    EXPECT_TRUE(commands_named(server->commands(), "QUIT").empty());
}

TEST(FtpTransfer, ConnectionFailures) {
    auto secure = vsftpd(ServerSecurity::ImplicitTls);
    ASSERT_TRUE(secure);
    secure->put("f.bin", content);
    struct Case {
        const char* name;
        std::string address;
        std::string text;
    };
    const Case cases[] = {
        {"nobody listening",
         "ftp://127.0.0.1:" + std::to_string(harvel::testing::free_loopback_port()) + "/f.bin",
         "cannot connect to the server (Connection refused)"},
        // The test CA is not trusted here.
        {"unknown issuer", secure->url("/f.bin"), "the server's certificate is not trusted (self-signed or from an unknown issuer)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        auto opened = runtime.run(ftp_open(ftp_target(c.address), CancellationToken()));
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error().text(), c.text) << opened.error().diagnostic();
    }
}

TEST(FtpTransfer, CancellationEndsAReadAndALogin) {
    auto server = vsftpd();
    ASSERT_TRUE(server);
    server->put("f.bin", content);
    auto target = ftp_target(server->url("/f.bin"));
    Runtime runtime;
    CancellationToken cancel;

    auto opened = runtime.run(ftp_open(target, cancel));
    ASSERT_TRUE(opened.has_value()) << opened.error().diagnostic();
    const Drained first = runtime.run(drain(*opened->transfer, cancel, 1));
    ASSERT_FALSE(first.bytes.empty());
    cancel.cancel();
    const Drained rest = runtime.run(drain(*opened->transfer, cancel));
    ASSERT_TRUE(rest.error.has_value());
    EXPECT_TRUE(rest.error->is<DownloadError::Cancelled>()) << rest.error->diagnostic();
    opened->transfer.reset();
    EXPECT_EQ(target->pool.size(), 0u);

    // A server that accepts and never greets: the login waits until the
    // token ends it.
    asio::io_context io;
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    std::promise<void> accepted;
    asio::ip::tcp::socket held(io);
    silent.async_accept(held, [&](std::error_code) { accepted.set_value(); });
    std::thread accepting([&] { io.run(); });
    CancellationToken login_cancel;
    auto quiet = ftp_target("ftp://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/f");
    auto waiting = asio::co_spawn(runtime.io(), ftp_open(quiet, login_cancel), asio::use_future);
    accepted.get_future().wait();
    login_cancel.cancel();
    auto ended = waiting.get();
    accepting.join();
    ASSERT_FALSE(ended.has_value());
    EXPECT_TRUE(ended.error().is<DownloadError::Cancelled>()) << ended.error().diagnostic();
}

}  // namespace
}  // namespace harvel::engine
