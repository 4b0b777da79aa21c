// The site a post names and the per-site limit over an injected clock.

#include <gtest/gtest.h>

#include "cnl/post_limiter.h"
#include "cnl/site.h"

namespace harvel::cnl {
namespace {

TEST(SiteOf, TheFirstHeaderPresentDecides) {
    using Header = std::optional<std::string_view>;
    struct Case {
        Header origin;
        Header referer;
        std::optional<std::string> site;
    };
    const Case cases[] = {
        {"https://Links.Example:8443", std::nullopt, "links.example"},
        {"http://[2001:DB8::1]:81", std::nullopt, "[2001:db8::1]"},
        {"http://0x7f.1", std::nullopt, "127.0.0.1"},
        {"null", "https://referer.example/page", std::nullopt},
        {"", "https://referer.example/page", std::nullopt},
        {"ftp://files.example", std::nullopt, std::nullopt},
        {"https://caf\xC3\xA9.example", std::nullopt, std::nullopt},
        {"https://a.example/ x", std::nullopt, std::nullopt},
        {std::nullopt, "https://referer.example/page?q=1#f", "referer.example"},
        {std::nullopt, "about:blank", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin.value_or("-")) + " " + std::string(c.referer.value_or("-")));
        EXPECT_EQ(site_of({c.origin, c.referer}), c.site);
    }
}

class Limiter : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    // Reads `now` through `this` at each call, so a test moves the time by assigning to it.
    PostLimiter limiter{[this] { return now; }};
};

TEST_F(Limiter, TenPostsPerSiteInAnySixtySeconds) {
    const std::optional<std::string> site = "a.example";
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(limiter.admit(site)) << i;
        now += std::chrono::seconds(1);
    }
    EXPECT_FALSE(limiter.admit(site));
    // 59.9 s after the first is not yet 60 whole seconds.
    now = std::chrono::steady_clock::time_point(std::chrono::hours(1)) + std::chrono::milliseconds(59'900);
    EXPECT_FALSE(limiter.admit(site));
    now = std::chrono::steady_clock::time_point(std::chrono::hours(1)) + std::chrono::seconds(60);
    // The post at 0 s has aged out and frees one place, and the two refused tries took none. The
    // nine from 1 s to 9 s plus this one make ten again, so the next is refused.
    EXPECT_TRUE(limiter.admit(site));
    EXPECT_FALSE(limiter.admit(site));
}

TEST_F(Limiter, AtMostAHundredSitesAreTracked) {
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.admit("site" + std::to_string(i) + ".example")) << i;
    // A site not yet tracked needs a free entry, and so do posts without a site; a tracked one
    // goes on up to its ten.
    EXPECT_FALSE(limiter.admit("site100.example"));
    EXPECT_FALSE(limiter.admit(std::nullopt));
    // Starts at 1, since site7 had its first post in the loop above.
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(limiter.admit("site7.example")) << i;
    EXPECT_FALSE(limiter.admit("site7.example"));
    // Once the earlier posts are a minute old, their sites are forgotten.
    now += std::chrono::seconds(60);
    EXPECT_TRUE(limiter.admit("site100.example"));
}

TEST_F(Limiter, PostsWithoutASiteShareOneKey) {
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.admit(std::nullopt)) << i;
    EXPECT_FALSE(limiter.admit(std::nullopt));
    EXPECT_TRUE(limiter.admit("a.example"));
}

}  // namespace
}  // namespace harvel::cnl
