#pragma once
// Each connection test runs a remote on 127.0.0.1 under the test limits,
// which it restores after.

#include <gtest/gtest.h>

#include <csignal>

#include "clients.h"
#include "remote/tls/connection_limits.h"

namespace harvel::remote::test {

class ConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A server that closes on a client writing must not end the tests.
        std::signal(SIGPIPE, SIG_IGN);
        tls::set_connection_limits(limits);
    }
    void TearDown() override { tls::set_connection_limits({}); }

    // A closing at `limit`: not before it, and not long after it.
    static void expect_closed_at(Clock::duration took, std::chrono::milliseconds limit) {
        EXPECT_GE(took, limit - std::chrono::milliseconds(50));
        EXPECT_LT(took, limit + std::chrono::seconds(5));
    }

    const tls::ConnectionLimits limits = test_limits();
};

}  // namespace harvel::remote::test
