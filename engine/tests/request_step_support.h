#pragma once
// Shared by the request step tests: a client configured as a download's
// (Drive-to-Drive redirects handed back), Drive host names pinned to the
// loopback test server, and a runner that puts each task on its own strand
// as a download's is.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/tests/http_test_support.h"
#include "engine/web/gdrive_hosts.h"
#include "testing/http_server.h"

namespace harvel::engine::test {

// A download's client leaves a redirect from one Drive host to another on
// the same port to the request step, which carries the cookies such a hop
// needs.
inline RedirectAction stop_between_drive_hosts(const RedirectStep& step) {
    const Url& last = step.visited.back();
    if (last.host() != step.next.host() && same_port(last, step.next))
        return RedirectAction::stop();
    return RedirectAction::follow();
}

inline std::shared_ptr<FixedResolver> step_names() {
    const std::vector<std::string> loopback{"127.0.0.1"};
    return std::make_shared<FixedResolver>(std::map<std::string, std::vector<std::string>>{
        {"localhost", loopback},
        {"files.test", loopback},
        {"drive.google.com", loopback},
        {"docs.google.com", loopback},
        {"drive.usercontent.google.com", loopback},
    });
}

// A body the step must not read stalls the server; the short read time-out
// then turns such a read into a Network error instead of a hang.
inline HttpClient step_client() {
    ClientSettings settings = settings_with(step_names());
    settings.redirect_policy = stop_between_drive_hosts;
    settings.read_timeout = std::chrono::seconds(5);
    return make_client(std::move(settings));
}

inline std::unique_ptr<harvel::testing::HttpServer> start_server() {
    auto server = harvel::testing::HttpServer::start();
    EXPECT_TRUE(server.has_value());
    return std::move(*server);
}

template <typename T>
std::future<T> spawn_on_strand(Runtime& runtime, asio::awaitable<T> task) {
    return asio::co_spawn(asio::make_strand(runtime.io()), std::move(task), asio::use_future);
}

template <typename T>
T run_on_strand(Runtime& runtime, asio::awaitable<T> task) {
    return spawn_on_strand(runtime, std::move(task)).get();
}

inline Url url_of(const std::string& text) {
    auto url = Url::parse(text);
    EXPECT_TRUE(url.has_value()) << text;
    return *url;
}

inline std::string diagnostic_of(const DownloadError& error) { return error.diagnostic(); }

}  // namespace harvel::engine::test
