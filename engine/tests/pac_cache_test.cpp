// Proxy-script answers are kept per script and address for a minute, shared
// by https addresses of one origin, and never kept for a script that failed.
#include "engine/pac/pac_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "engine/tests/rig/pac.h"

namespace harvel::engine {
namespace {

using namespace std::chrono_literals;
using test::fixed_time;
using test::pac_script;
using test::pac_text;
using test::url_of;
using test::quiet_environment;

const std::vector<PacProxy> direct{PacProxy::direct()};

TEST(PacCache, AnswersExpireAfterAMinuteAndClearingDropsThemAll) {
    // The cache reads this variable through the lambda on each call, so adding to it ages the
    // entries without any waiting.
    auto now = std::chrono::steady_clock::time_point() + 1h;
    PacCache cache([&] { return now; });
    // The same address is stored under two script keys with different answers; a cache keyed by
    // address alone would return the second answer for both.
    cache.insert(1, "http://a.test/", direct);
    cache.insert(2, "http://a.test/", {PacProxy::proxy("http://p.test:1")});

    now += 59s;
    EXPECT_EQ(cache.find(1, "http://a.test/"), direct);
    EXPECT_EQ(cache.find(2, "http://a.test/")->front(), PacProxy::proxy("http://p.test:1"));
    EXPECT_FALSE(cache.find(1, "http://b.test/"));

    // The entries are now exactly 60 seconds old, and that already counts as expired: an answer is
    // good for less than a full minute.
    now += 1s;
    EXPECT_FALSE(cache.find(1, "http://a.test/"));
}

TEST(PacCache, AFullCacheIsEmptiedBeforeTheNextAnswer) {
    PacCache cache;
    // Each address is different, because a repeated one would not add to the size and the cache
    // would never fill.
    for (std::size_t i = 0; i < PacCache::max_entries; ++i) {
        cache.insert(7, "http://host" + std::to_string(i) + ".test/", direct);
    }
    EXPECT_EQ(cache.size(), PacCache::max_entries);
    cache.insert(7, "http://one-more.test/", direct);
    // The insert into the full cache dropped all the older answers, not just one, so only the new
    // entry is left.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.find(7, "http://one-more.test/"));
}

// Every evaluation of the counting script reads the clock exactly once.
class PacCacheUse : public ::testing::Test {
protected:
    PacCacheUse() {
        environment_ = quiet_environment();
        // Both lambdas hold this fixture's address and read its members when called, so the
        // environment must not be used after the fixture is gone.
        environment_.cache = std::make_shared<PacCache>([this] { return cache_now_; });
        // This clock serves the script, not the cache: its calls count evaluations, while
        // cache_now_ alone decides expiry.
        environment_.clock = [this] {
            ++evaluations_;
            return fixed_time();
        };
    }

    // A failed evaluation also comes back as text, so failures can be checked through the same
    // call.
    std::string ask(const std::string& script, std::string_view url) {
        return pac_text(pac_find_proxy_blocking(pac_script(script), url_of(url), environment_));
    }

    // timeRange is here for its clock read, which makes a run of the script visible in
    // evaluations_; an answer from the cache leaves the count alone.
    static constexpr const char* script = R"(function FindProxyForURL(url, host) {
        return timeRange(0, 23) ? "PROXY counted.test:1" : "DIRECT";
    })";

    std::atomic<int> evaluations_{0};
    std::chrono::steady_clock::time_point cache_now_{};
    PacEnvironment environment_;
};

TEST_F(PacCacheUse, RepeatedAddressesRunTheScriptOnce) {
    EXPECT_EQ(ask(script, "http://www.example.com/a"), "http://counted.test:1");
    EXPECT_EQ(ask(script, "http://www.example.com/a"), "http://counted.test:1");
    EXPECT_EQ(evaluations_, 1);

    // https addresses of one origin share their entry; http ones do not.
    ask(script, "https://www.example.com/a?x=1");
    ask(script, "https://www.example.com/b/c?y=2");
    EXPECT_EQ(evaluations_, 2);
    // An http address keeps its path, so /b is a new key beside /a and the script runs a third
    // time.
    ask(script, "http://www.example.com/b");
    EXPECT_EQ(evaluations_, 3);

    // Another script text is another key, even by one character.
    ask(std::string(script) + "\n", "http://www.example.com/a");
    EXPECT_EQ(evaluations_, 4);
}

TEST_F(PacCacheUse, AnswersAreAskedAgainOnceExpired) {
    ask(script, "http://www.example.com/a");
    // Moves only the cache's clock past the minute; the script's own time stays fixed.
    cache_now_ += 61s;
    ask(script, "http://www.example.com/a");
    EXPECT_EQ(evaluations_, 2);
}

TEST_F(PacCacheUse, FailuresAreNeverKept) {
    // The clock is read before the throw, so a failing run is still counted.
    const std::string failing = R"(function FindProxyForURL(url, host) {
        timeRange(0, 23);
        throw new Error("broken");
    })";
    EXPECT_NE(ask(failing, "http://www.example.com/").find("broken"), std::string::npos);
    EXPECT_NE(ask(failing, "http://www.example.com/").find("broken"), std::string::npos);
    // Two runs for the same script and address show that the second ask was not answered from the
    // cache.
    EXPECT_EQ(evaluations_, 2);
    EXPECT_EQ(environment_.cache->size(), 0u);
}

}  // namespace
}  // namespace harvel::engine
