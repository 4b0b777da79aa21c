// Which gallery paths may be written: inside the folder, lexically normal,
// with no link on the way.

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/temp_folder.h"
#include "tools/pieces/gallery_paths.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;

TEST(GalleryPaths, InsideTheFolderOnly) {
    testing::TempFolder temp;
    const fs::path gallery = temp.path() / "g";
    fs::create_directories(gallery / "sub");
    fs::create_directories(temp.path() / "outside");
    fs::create_directory_symlink(temp.path() / "outside", gallery / "link");
    fs::create_symlink(temp.path() / "outside" / "target.jpg", gallery / "file-link.jpg");
    struct Case {
        fs::path path;
        bool inside;
    };
    const std::vector<Case> cases{
        {gallery / "a.jpg", true},
        {gallery / "sub" / "b.jpg", true},
        {gallery / "new" / "deeper" / "c.jpg", true},  // made on the way
        {gallery / ".." / "g" / "a.jpg", false},
        {gallery / "." / "a.jpg", false},
        {gallery / "link" / "a.jpg", false},
        {gallery / "file-link.jpg", false},
        {temp.path() / "outside" / "a.jpg", false},
        {temp.path() / "gallery-twin" / "a.jpg", false},
        {gallery, false},
        {fs::path("g") / "a.jpg", false},  // relative against an absolute folder
    };
    for (const auto& c : cases) EXPECT_EQ(inside_gallery_folder(gallery, c.path), c.inside) << c.path;
    EXPECT_TRUE(fs::is_directory(gallery / "new" / "deeper"));
    EXPECT_TRUE(fs::is_empty(temp.path() / "outside"));
}

}  // namespace
}  // namespace harvel::tools::pieces
