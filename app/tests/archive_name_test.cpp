// Which file names read as archives: the ten endings in any case (also
// non-ASCII upper case), split-archive volumes, and names that only hold
// an ending or end in something else. Each ending counts on its own, so
// ".tar.gz" is a ".gz" with the name ".tar".

#include <gtest/gtest.h>

#include "app/extract/archive_name.h"

namespace harvel::app {
namespace {

TEST(ArchiveName, EndingsVolumesAndNearMisses) {
    const struct {
        const char* name;
        bool archive;
    } cases[] = {
        {"photos.zip", true},      {"PHOTOS.ZIP", true},     {"backup.7z", true},      {"film.rar", true},
        {"src.tar", true},         {"src.tgz", true},        {"src.tar.gz", true},     {"src.txz", true},
        {"src.tar.xz", true},      {"log.gz", true},         {"log.xz", true},
        {"ÜBERSICHT.ZIP", true},   {"Movie.part2.rar", true}, {"Movie.r00", true},     {"Backup.7z.001", true},
        {".zip", false},           {".tar.gz", true},  // ".gz" after a name ".tar"       {"notes.txt", false},     {"zip", false},
        {"archive.zipx", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(looks_like_archive(c.name), c.archive) << c.name;
}

}  // namespace
}  // namespace harvel::app
