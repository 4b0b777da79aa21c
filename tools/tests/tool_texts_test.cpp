// The words of a failed install, in English and in Persian, the comparison
// that decides whether a release is newer, and the version texts refused
// before anything is written.

#include <gtest/gtest.h>

#include "i18n/ui_locale.h"
#include "testing/temp_folder.h"
#include "tools/fetch.h"
#include "tools/program_file.h"
#include "tools/versions.h"

namespace harvel::tools {
namespace {

// Each kind is worded once, for a log, the console and a window alike: in
// English, and in Persian from the catalogue with none of the English left.
TEST(InstallErrorText, EachKindReadsInEnglishAndInPersian) {
    using E = InstallError;
    using Part = E::Missing::Part;
    // Each row pairs one error with its whole sentence, so a changed word, quote or space fails
    // here. The last row takes its tail from DownloadError::text() itself: it pins the host and
    // the words before the colon, but not how a 404 is worded.
    const std::pair<InstallError, std::string> cases[] = {
        {E{E::BadSignature{ListKey::YtDlp}},
         "the release's checksum list is not signed by yt-dlp's key"},
        {E{E::BadSignature{ListKey::GalleryDl}},
         "the release's checksum list is not signed by gallery-dl's key"},
        {E{E::BadSignature{ListKey::Release}},
         "the release's checksum list is not signed by Harvel's release key"},
        {E{E::NoKey{ListKey::YtDlp}},
         "this build of Harvel carries no key to check yt-dlp's releases: install Debian's yt-dlp "
         "(`apt install yt-dlp`)"},
        {E{E::NoKey{ListKey::GalleryDl}},
         "this build of Harvel carries no key to check gallery-dl's releases: install Debian's "
         "gallery-dl "
         "(`apt install gallery-dl`)"},
        {E{E::NoKey{ListKey::Release}},
         "this build of Harvel carries no key to check its own releases"},
        {E{E::BadChecksum{}}, "the downloaded program doesn't match its signed checksum"},
        {E{E::Missing{Part::file, "SHA2-256SUMS", {}}}, "the release has no file SHA2-256SUMS"},
        {E{E::Missing{Part::checksum, "yt-dlp_linux", {}}},
         "the release's checksum list has no line for yt-dlp_linux"},
        {E{E::Missing{Part::program, "ffmpeg", {}}}, "the release's archive holds no ffmpeg"},
        {E{E::Missing{Part::build, "ffmpeg", "linuxarm64"}},
         "the release has no ffmpeg build for linuxarm64"},
        {E{E::NoOwnBuild{"ffmpeg", "ffmpeg"}},
         "Harvel brings no ffmpeg of its own for this system: install Debian's ffmpeg (`apt "
         "install ffmpeg`), or "
         "choose your own ffmpeg in Helpers"},
        {E{E::BadRelease{"version .."}}, "its release information is not as expected: version .."},
        {E{E::NotTheProgram{"ffmpeg"}}, "this program isn't ffmpeg"},
        {E{E::TooOld{"gallery-dl", "1.19.5", "1.20.0"}},
         "gallery-dl 1.19.5 is too old: Harvel needs 1.20.0 or newer"},
        {E{E::Download{"h.example", engine::DownloadError::HttpStatus{404}}},
         "the download from h.example failed: " +
             engine::DownloadError(engine::DownloadError::HttpStatus{404}).text()},
    };
    // The UI language outlives the test, and text() follows it. The destructor puts English back
    // on every way out of the test, so a later one doesn't start in Persian.
    struct English {
        ~English() { i18n::set_ui_language("en"); }
    } restore;
    for (const auto& [error, text] : cases) {
        // Set again on each pass, because the pass before ended in Persian. The same error object
        // is then read in both languages: the words are chosen when text() is called, not when the
        // error is made.
        i18n::set_ui_language("en");
        EXPECT_EQ(error.text(), text);
        i18n::set_ui_language("fa");
        const std::string persian = error.text();
        // Only ordinary English words are looked for. Names such as ffmpeg or SHA2-256SUMS aren't
        // in the list, so a Persian sentence may keep them.
        for (const std::string_view word :
             {"release", "build", "key", "download", "program", "Helpers"})
            EXPECT_EQ(persian.find(word), std::string::npos) << text << " reads " << persian;
    }
    i18n::set_ui_language("en");
    // Only the start is compared, which leaves the words for EACCES to IoError.
    const auto io = E{E::Io{engine::IoError::from_errno(EACCES)}}.text();
    EXPECT_TRUE(io.starts_with("its files could not be written: ")) << io;
}

TEST(VersionOrder, NumbersBetweenDotsDecide) {
    // `newer` is the answer expected for "a is strictly newer than b", so equal versions give
    // false.
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // A part that isn't a plain number is dropped, not read as 0: "v1.2.3" becomes [2, 3] and
    // beats [2, 2], while "1.20.0-rc" becomes [1, 20] and only ties. When one list begins with the
    // other, the longer wins: [1, 2, 0] is newer than [1, 2]. Leading zeros don't count, and two
    // empty lists, as from "abc" and "def", tie.
    const Case cases[] = {
        {"2025.10.22", "2025.09.30", true}, {"1.2", "1.2.0", false},      {"1.2.0", "1.2", true},
        {"1.2", "1.2", false},              {"abc", "def", false},         {"2025.1.5.1", "2025.01.05", true},
        {"1..3", "1.2", true},              {"+3.4", "3.3", true},         {"-3.4", "4", false},
        {"1.99999999999999999999.2", "1.3", false},  // the 20-digit part is skipped: [1, 2] against [1, 3]
        {"v1.2.3", "2.2", true},            {"1.20.0-rc", "1.20", false},
    };
    for (const auto& row : cases) EXPECT_EQ(is_newer_version(row.a, row.b), row.newer) << row.a << " vs " << row.b;
    // The lists themselves are checked too, since a comparison can come out right from wrong
    // numbers.
    EXPECT_EQ(version_numbers("1..2"), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(version_numbers("-3.4"), (std::vector<std::uint64_t>{4}));
}

TEST(VersionText, NamesThatCouldLeaveTheToolFolderAreRefused) {
    // The explicit length 3 keeps the NUL inside the name; without it the literal would end there
    // and leave a plain "a". The 256 letters are one more than the longest name accepted below.
    const std::string refused[] = {"", ".", "..", ".5", "a/b", "a\\b", "c:", std::string("a\0b", 3),
                                   std::string(256, 'v')};
    for (const auto& version : refused) {
        auto checked = check_version_text(version);
        // Stops the test on an accepted name, because error() may only be read when there is no
        // value.
        ASSERT_FALSE(checked) << version;
        // The refused text comes back whole, and the std::string comparison also covers what
        // follows the NUL.
        EXPECT_EQ(checked.error().text(), "its release information is not as expected: version " + version);
    }
    EXPECT_TRUE(check_version_text("1.0"));
    EXPECT_TRUE(check_version_text(std::string(255, 'v')));
}

TEST(FileDigest, ShaOfTheWholeFile) {
    harvel::testing::TempFolder folder;
    auto empty = sha256_file(folder.write("empty", ""));
    ASSERT_TRUE(empty);
    // Only the first and the last of the digest's 32 bytes are compared, which is enough to notice
    // one stored in reverse order.
    EXPECT_EQ((*empty)[0], 0xe3);
    EXPECT_EQ((*empty)[31], 0x55);
    // A file that can't be opened is an error, unlike the empty file above, which has a digest.
    EXPECT_FALSE(sha256_file(folder.path() / "missing"));
}

}  // namespace
}  // namespace harvel::tools
