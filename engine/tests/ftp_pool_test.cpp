// The pool of idle control connections: the one put back last goes first,
// a connection idle for 30 whole seconds is closed rather than handed out,
// and a full pool closes what comes back.
#include <gtest/gtest.h>

#include "engine/ftp/ftp_connection.h"
#include "engine/ftp/ftp_pool.h"

namespace harvel::engine {
namespace {

using namespace std::chrono_literals;

struct PoolWithClock {
    explicit PoolWithClock(std::uint32_t capacity) : pool(capacity) {
        pool.use_clock([this] { return now; });
    }
    // Tells the connections apart by their pin.
    static std::unique_ptr<FtpConnection> connection(std::string name) {
        return std::make_unique<FtpConnection>(std::vector<std::string>{std::move(name)});
    }
    std::chrono::steady_clock::time_point now{};
    FtpPool pool;
};

TEST(FtpPool, HandsOutTheLastReturnedFirst) {
    PoolWithClock idle(4);
    idle.pool.put_back(PoolWithClock::connection("first"));
    idle.now += 1s;
    idle.pool.put_back(PoolWithClock::connection("second"));
    EXPECT_EQ(idle.pool.take()->pins().front(), "second");
    EXPECT_EQ(idle.pool.take()->pins().front(), "first");
    EXPECT_EQ(idle.pool.take(), nullptr);
}

TEST(FtpPool, DropsConnectionsIdleForThirtySeconds) {
    struct Case {
        std::chrono::milliseconds idle;
        bool kept;
    };
    for (const Case c : {Case{29'900ms, true}, Case{30'000ms, false}, Case{95s, false}}) {
        PoolWithClock idle(4);
        idle.pool.put_back(PoolWithClock::connection("a"));
        idle.now += c.idle;
        EXPECT_EQ(idle.pool.take() != nullptr, c.kept) << c.idle.count();
        EXPECT_EQ(idle.pool.size(), 0u);
    }
}

TEST(FtpPool, AFullPoolClosesWhatComesBack) {
    PoolWithClock idle(2);
    for (const char* name : {"a", "b", "c"}) idle.pool.put_back(PoolWithClock::connection(name));
    EXPECT_EQ(idle.pool.size(), 2u);
    EXPECT_EQ(idle.pool.take()->pins().front(), "b");
}

}  // namespace
}  // namespace harvel::engine
