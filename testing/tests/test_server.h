#pragma once
// Starting a test server for these tests, failing the test when it cannot.

#include <gtest/gtest.h>

#include <memory>

#include "testing/http_server.h"

namespace harvel::testing::test {

inline std::unique_ptr<HttpServer> start_server(ServerOptions options = {}) {
    auto started = HttpServer::start(std::move(options));
    EXPECT_TRUE(started.has_value()) << started.error().message();
    return std::move(started.value());
}

}  // namespace harvel::testing::test
