// The texts the console prints for each kind of torrent error.

#include "torrent/torrent_error.h"

#include <gtest/gtest.h>

#include "torrent/names/name_check.h"

namespace harvel::torrent {
namespace {

// Compares what torrent_error_display returns for each error below with the exact words expected.
// Plain kinds have a fixed sentence, an unsafe name adds the file name and then the reason in
// parentheses, and an engine error shows its own message unchanged, so an empty message shows as
// empty text.
TEST(TorrentError, EachKindShowsItsText) {
    using Kind = TorrentError::Kind;
    struct Case {
        TorrentError error;
        std::string_view text;
    };
    const Case cases[] = {
        {{Kind::NotATorrent, {}, {}}, "this is not a magnet link or a .torrent file"},
        {unsafe_name("dir/CON.txt", reasons::device_name),
         "this torrent has a file name that isn't safe to write here: dir/CON.txt "
         "(a Windows device name (CON, NUL, COM1\u2026))"},
        {unsafe_name("README.TXT", reasons::case_clash),
         "this torrent has a file name that isn't safe to write here: README.TXT "
         "(two files whose names differ only by letter case)"},
        {{Kind::MetadataTimeout, {}, {}}, "no peer sent the torrent's file list in time"},
        {{Kind::Unknown, {}, {}}, "this torrent is not in the list"},
        {{Kind::AlreadyListed, {}, {}}, "this torrent is already in the download list"},
        {{Kind::BadMagnetHash, {}, {}}, "the magnet link's hash is not valid"},
        {engine_error("invalid bencoding"), "invalid bencoding"},
        {engine_error(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(torrent_error_display(c.error), c.text);
    // The size counts UTF-8 bytes, not characters: the text has 39 characters, but its closing
    // ellipsis takes three bytes, which makes 41.
    EXPECT_EQ(reasons::device_name.size(), 41u);
    EXPECT_TRUE(reasons::device_name.ends_with("\xE2\x80\xA6)"));
}

}  // namespace
}  // namespace harvel::torrent
