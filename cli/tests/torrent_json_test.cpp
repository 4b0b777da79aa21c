// A torrent's files as the console prints them: padding files counted in
// the indexes but never listed.

#include "cli/torrent_json.h"

#include <gtest/gtest.h>

namespace harvel::cli {
namespace {

TEST(TorrentFilesJson, PaddingAdvancesTheIndexAndYieldsNothing) {
    const std::vector<torrent::TorrentFile> files{
        {"notes.txt", 12, false}, {".pad/100", 100, true}, {"pictures/\xFF.png", 7, false}};
    EXPECT_EQ(torrent_files_json(files).dump(),
              R"([{"index":0,"path":"notes.txt","size":12},{"index":2,"path":"pictures/)"
              "\xEF\xBF\xBD"
              R"(.png","size":7}])");
    EXPECT_EQ(torrent_files_json({}).dump(), "[]");
}

}  // namespace
}  // namespace harvel::cli
