// The words of a failed install as logs and the console print them, the
// comparison that decides whether a release is newer, and the version
// texts refused before anything is written.

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "tools/fetch.h"
#include "tools/program_file.h"
#include "tools/versions.h"

namespace harvel::tools {
namespace {

TEST(InstallErrorText, EachKindReadsAsLogsShowIt) {
    using E = InstallError;
    const std::pair<InstallError, std::string> cases[] = {
        {E{E::Io{engine::IoError::from_errno(EACCES)}}, "disk: " + engine::IoError::from_errno(EACCES).text},
        {E{E::BadSignature{ListKey::YtDlp}}, "the release's checksum list is not signed by yt-dlp's key"},
        {E{E::BadSignature{ListKey::GalleryDl}}, "the release's checksum list is not signed by gallery-dl's key"},
        {E{E::BadSignature{ListKey::Release}}, "the release's checksum list is not signed by Harvel's release key"},
        {E{E::NoKey{ListKey::GalleryDl}},
         "This build of Harvel carries no key to check gallery-dl's releases; install Debian's gallery-dl "
         "(`apt install gallery-dl`)"},
        {E{E::BadChecksum{}}, "the downloaded program doesn't match its signed checksum"},
        {E{E::Missing{"checksum for yt-dlp"}}, "the release has no checksum for yt-dlp"},
        {E{E::BadRelease{"version .."}}, "unexpected release data: version .."},
        {E{E::NotTheProgram{"ffmpeg"}}, "this program isn't ffmpeg"},
        {E{E::TooOld{"gallery-dl", "1.19.5", "1.20.0"}}, "gallery-dl 1.19.5 is too old: it needs 1.20.0 or newer"},
        {E{E::Download{"", engine::DownloadError::Cancelled{}}}, ": " + engine::DownloadError(engine::DownloadError::Cancelled{}).text()},
        {E{E::Download{"h.example", engine::DownloadError::HttpStatus{404}}},
         "h.example: " + engine::DownloadError(engine::DownloadError::HttpStatus{404}).text()},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.text(), text);
    const auto http = E{E::Http{std::make_shared<const engine::ClientError>()}}.text();
    EXPECT_TRUE(http.starts_with("network: ")) << http;
}

TEST(VersionOrder, NumbersBetweenDotsDecide) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {
        {"2025.10.22", "2025.09.30", true}, {"1.2", "1.2.0", false},      {"1.2.0", "1.2", true},
        {"1.2", "1.2", false},              {"abc", "def", false},         {"2025.1.5.1", "2025.01.05", true},
        {"1..3", "1.2", true},              {"+3.4", "3.3", true},         {"-3.4", "4", false},
        {"1.99999999999999999999.2", "1.3", false},  // the 20-digit part is skipped: [1, 2] against [1, 3]
        {"v1.2.3", "2.2", true},            {"1.20.0-rc", "1.20", false},
    };
    for (const auto& row : cases) EXPECT_EQ(is_newer_version(row.a, row.b), row.newer) << row.a << " vs " << row.b;
    EXPECT_EQ(version_numbers("1..2"), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(version_numbers("-3.4"), (std::vector<std::uint64_t>{4}));
}

TEST(VersionText, NamesThatCouldLeaveTheToolFolderAreRefused) {
    const std::string refused[] = {"", ".", "..", ".5", "a/b", "a\\b", "c:", std::string("a\0b", 3),
                                   std::string(256, 'v')};
    for (const auto& version : refused) {
        auto checked = check_version_text(version);
        ASSERT_FALSE(checked) << version;
        EXPECT_EQ(checked.error().text(), "unexpected release data: version " + version);
    }
    EXPECT_TRUE(check_version_text("1.0"));
    EXPECT_TRUE(check_version_text(std::string(255, 'v')));
    // Refused before the disk is touched.
    harvel::testing::TempFolder data;
    EXPECT_FALSE(install_program_file(data.path() / "tools", "gallery-dl", "..", "gallery-dl", "x", "https://h/"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "tools"));
}

TEST(FileDigest, ShaOfTheWholeFile) {
    harvel::testing::TempFolder folder;
    auto empty = sha256_file(folder.write("empty", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty)[0], 0xe3);
    EXPECT_EQ((*empty)[31], 0x55);
    EXPECT_FALSE(sha256_file(folder.path() / "missing"));
}

}  // namespace
}  // namespace harvel::tools
