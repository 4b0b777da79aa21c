// Addresses as text: the password taken out and nothing else changed,
// which texts are absolute addresses, and the host in lower case.

#include <gtest/gtest.h>

#include "engine/state/address_text.h"

using namespace harvel::engine;

TEST(AddressText, PasswordIsRemovedAndNothingElseChanges) {
    struct Case {
        std::string_view address;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {"https://anna:secret@example.com/a", "https://anna@example.com/a"},
        {"ftp://anna:@example.com/a", "ftp://anna@example.com/a"},
        {"http://:secret@example.com/", "http://example.com/"},
        {"ftpes://u:p%40ss@[::1]:2121/f", "ftpes://u@[::1]:2121/f"},
        {"HTTP://u:p@Example.COM", "HTTP://u@Example.COM"},
        // The last "@" of the authority ends the user information.
        {"http://a@b:c@example.com/x@y", "http://a@b@example.com/x@y"},
        {"http://u:p@host\\x@y", "http://u@host\\x@y"},
        {"ftp://anna@example.com/a", "ftp://anna@example.com/a"},
        {"https://example.com/p?u=a:b@c#d:e@f", "https://example.com/p?u=a:b@c#d:e@f"},
        {"mailto:a:b@example.com", "mailto:a:b@example.com"},
        {"not an address", "not an address"},
    };
    for (const Case& c : cases) EXPECT_EQ(address_without_password(c.address), c.expected) << c.address;
}

TEST(AddressText, PasswordIsHiddenAndNothingElseChanges) {
    struct Case {
        std::string_view address;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {"https://anna:secret@example.com/a", "https://anna:***@example.com/a"},
        {"ftp://anna:@example.com/a", "ftp://anna:***@example.com/a"},
        {"http://:secret@example.com/", "http://:***@example.com/"},
        {"ftpes://u:p%40ss@[::1]:2121/f", "ftpes://u:***@[::1]:2121/f"},
        {"http://a@b:c@example.com/x@y", "http://a@b:***@example.com/x@y"},
        {"ftp://anna@example.com/a", "ftp://anna@example.com/a"},
        {"https://example.com/p?u=a:b@c#d:e@f", "https://example.com/p?u=a:b@c#d:e@f"},
        {"not an address", "not an address"},
    };
    for (const Case& c : cases) EXPECT_EQ(address_with_hidden_password(c.address), c.expected) << c.address;
}

TEST(AddressText, AbsoluteAddresses) {
    struct Case {
        std::string_view address;
        bool absolute;
    };
    const std::vector<Case> cases = {
        {"http://a/", true},          {"https://[::1]:8080/x", true}, {"ftp://h:65535/", true},
        {"http://host:/", true},      {"foo:bar", true},             {"file:///tmp/x", true},
        {"ftp://h:65536/", false},    {"http:///x", false},          {"http://u@/x", false},
        {"/relative/path", false},    {"http://a b/", false},        {"1http://a/", false},
        {"http://a/\n", false},       {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_absolute_address(c.address), c.absolute) << c.address;
}

TEST(AddressText, HostIsLowerCase) {
    EXPECT_EQ(address_host("https://User@Mirror.Example.NET:8443/f"), "mirror.example.net");
    EXPECT_EQ(address_host("http://[::1]:80/"), "::1");
    EXPECT_EQ(address_host("file:///tmp/x"), std::nullopt);
    EXPECT_EQ(address_host("mailto:x@example.com"), std::nullopt);
}
