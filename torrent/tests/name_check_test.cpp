// The names a torrent may write: the characters Windows refuses, control
// characters and separators, a trailing dot or space, and paths with a
// root, a drive or parts that are not plain names.

#include "torrent/names/name_check.h"

#include <gtest/gtest.h>

namespace harvel::torrent {
namespace {

TEST(NameCheck, RefusesWhatOtherSystemsCannotWrite) {
    struct Case {
        std::string_view name;
        bool safe;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"movie.mkv", true},   {"سلام دنیا", true},  {"a:b", false},        {"a<b", false},  {"a>b", false},
        {"a\"b", false},       {"a|b", false},       {"a?b", false},        {"a*b", false},  {"a/b", false},
        {"a\\b", false},       {"a\tb", false},      {"a\0b"sv, false},     {"notes.", false}, {"notes ", false},
        {"a\u2028b", false},   {".profile", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const auto error = check_name_chars(c.name, false);
        EXPECT_EQ(!error, c.safe);
        if (error) {
            EXPECT_EQ(*error, (TorrentError{TorrentError::Kind::UnsafeName, std::string(c.name)}));
        }
    }
}

TEST(NameCheck, RelativePathsHoldOnlyPlainNames) {
    struct Case {
        std::string_view path;
        bool safe;
    };
    const Case cases[] = {
        {"folder/movie.mkv", true}, {"a/b/c", true},   {"/etc/passwd", false}, {"\\share", false},
        {"C:stuff", false},         {"a/../b", false}, {"a/./b", false},       {"a//b", false},
        {"a/b:c", false},           {"a/b.", false},   {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(!check_relative_path(c.path), c.safe);
    }
}

}  // namespace
}  // namespace harvel::torrent
