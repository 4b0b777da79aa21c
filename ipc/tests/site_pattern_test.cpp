// Site lists as users paste them: schemes, paths, letter case and blanks
// do not count, and "*." takes a name with every host under it.

#include "ipc/site_pattern.h"

#include <gtest/gtest.h>

namespace harvel::ipc {
namespace {

TEST(SitePattern, HostsMatchTheTrimmedPatternOrItsSubdomains) {
    struct Case {
        const char* host;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"example.com", "example.com", true},
        {"example.com", "  Example.COM\t", true},
        {"example.com", "https://example.com/videos/", true},
        {"example.com", "HTTP://example.com", true},
        {"www.example.com", "example.com", false},
        {"www.example.com", "*.example.com", true},
        {"a.b.example.com", "*.Example.com/path", true},
        {"example.com", "*.example.com", true},
        {"badexample.com", "*.example.com", false},
        {"example.com.evil.test", "*.example.com", false},
        {"example.com", "example.com/x://y", true},
        {"x", "example.com/x://y", false},
        {"example.com", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " ~ " + c.pattern);
        EXPECT_EQ(site_pattern_matches(c.host, c.pattern), c.matches);
    }
}

}  // namespace
}  // namespace harvel::ipc
