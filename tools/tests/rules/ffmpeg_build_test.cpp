// ffmpeg builds told by their names in a release, the ffmpeg that runs,
// and a too-old gallery-dl choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "tools/ffmpeg_build.h"
#include "tools/find_tool.h"
#include "tools/own_copy.h"
#include "tools/programs.h"
#include "tools/releases.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Runs release names, a release list and a folder of saved choices through the lookup code and
// compares the results. A name yields its branch version, and that version is what decides which
// asset is picked from a release. The fixture tests build a fresh tools folder, record choices in
// it and ask which program is used, so what they find depends on the files written before each
// lookup. One expected result is the system's own /usr/bin/ffmpeg.
TEST(FfmpegBuilds, NameRule) {
    struct Case {
        const char* name;
        std::optional<std::string_view> version;
    };
    // The version that counts is the one before ".zip", and the one after "n" must equal it or
    // extend it by whole dotted parts: 7.1.1 fits 7.1, while 7.10 and 6.1.2 do not. In "-22-g0f1f"
    // the count must be plain digits that fit 32 bits, so 4294967296 (2^32) is refused. The part
    // after "g" may be empty or upper case, but must be hexadecimal.
    const std::vector<Case> cases{
        {"ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.zip", "7.1"},
        {"ffmpeg-n7.1.1-22-g0f1fe3d153-win64-lgpl-shared-7.1.zip", "7.1"},
        {"ffmpeg-n7.1.1-22-g-win64-lgpl-shared-7.1.zip", "7.1"},
        {"ffmpeg-n7.1.1-22-g0F1FE3-win64-lgpl-shared-7.1.zip", "7.1"},
        {"ffmpeg-n+7.1-latest-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.10-latest-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n6.1.2-latest-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1.1-22-gxyz-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1.1--g0f1f-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1.1-+-g0f-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1.1-22-0f1f-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1.1-4294967296-g0f-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1-latest-win64-gpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1-latest-win64-lgpl-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1-latest-winarm64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-7.1-latest-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.tar.xz", std::nullopt},
        {"ffmpeg-n7.1-latest-linux64-lgpl-shared-7.1.tar.xz", std::nullopt},
        {"ffmpeg-n7.1-latest-win64-lgpl-shared-7..1.zip", std::nullopt},
        {"ffmpeg-nlatest-win64-lgpl-shared-7.1.zip", std::nullopt},
        {"ffmpeg-n.zip", std::nullopt},
    };
    // The architecture is passed in by hand, since the next check expects none for the platform
    // these tests run on.
    for (const auto& c : cases) EXPECT_EQ(ffmpeg_build_version(c.name, "win64"), c.version) << c.name;
    EXPECT_EQ(ffmpeg_build_arch(), std::nullopt);
}

TEST(FfmpegBuilds, PickTheHighestBranchTheLaterAmongEquals) {
    // Both a.zip and d.zip are branch 7.1, so the later, d.zip, wins. The 6.1 build stands last to
    // show that position alone does not decide.
    const auto release = read_release_list(R"([{"published_at": "2025-03-14T10:00:00Z", "assets": [
      {"name": "checksums.sha256", "browser_download_url": "https://h.example/checksums.sha256", "digest": null},
      {"name": "ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.zip", "browser_download_url": "https://h.example/a.zip"},
      {"name": "ffmpeg-n6.1-latest-win64-lgpl-shared-6.1.zip", "browser_download_url": "https://h.example/b.zip"},
      {"name": "ffmpeg-n7.1-latest-win64-gpl-shared-7.1.zip", "browser_download_url": "https://h.example/c.zip"},
      {"name": "ffmpeg-n7.1.1-3-gabc-win64-lgpl-shared-7.1.zip", "browser_download_url": "https://h.example/d.zip"},
      {"name": "ffmpeg-n6.1-latest-win64-lgpl-shared-6.1.zip", "browser_download_url": "https://h.example/e.zip"}
    ]}])");
    ASSERT_TRUE(release) << release.error();
    const ffmpeg::Asset* picked = pick_ffmpeg_asset(release->at(0), "win64");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->browser_download_url, "https://h.example/d.zip");
    EXPECT_EQ(pick_ffmpeg_asset(release->at(0), "win32"), nullptr);

    // 7.1.0 ranks above 7.1 instead of equal to it. Were they equal, the later short.zip would be
    // picked.
    ffmpeg::Release prefix{"", {{"ffmpeg-n7.1.0-latest-win64-lgpl-shared-7.1.0.zip", "https://h.example/long.zip", {}},
                                {"ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.zip", "https://h.example/short.zip", {}}}};
    EXPECT_EQ(pick_ffmpeg_asset(prefix, "win64")->browser_download_url, "https://h.example/long.zip");
}

class FfmpegLocation : public ::testing::Test {
protected:
    fs::path tools() const { return data.path() / "tools"; }
    // Loading before saving keeps this a change of one entry. The tools folder may not exist yet,
    // as in the gallery-dl test. A failed ASSERT leaves only this helper, and the calling test
    // runs on.
    void choose(Tool tool, const std::string& version, const fs::path& exe) const {
        Programs programs = Programs::load(tools());
        programs.entry(tool) = Installed{version, exe};
        ASSERT_TRUE(programs.save(tools()));
    }
    testing::TempFolder data;
};

TEST_F(FfmpegLocation, TheSystemsFfmpegWhenNoOtherIsThere) {
    fs::create_directories(tools());
    const Installed system{"system", "/usr/bin/ffmpeg"};
    EXPECT_EQ(find_ffmpeg(tools()), system);

    // A choice whose file vanished, and an own copy whose file vanished, fall through.
    choose(Tool::Ffmpeg, "6.0", data.path() / "gone" / "ffmpeg");
    fs::create_directories(tools() / "ffmpeg");
    testing::write_file(tools() / "ffmpeg" / "current.json",
                        R"({"version": "7.1.20250314", "exe": ")" + (data.path() / "gone2").string() + R"("})");
    EXPECT_EQ(find_ffmpeg(tools()), system);

    // The stub prints nothing, so the expected "6.0" can only come from the saved choice.
    const fs::path mine = data.write("my-ffmpeg", "#!/bin/sh\n");
    choose(Tool::Ffmpeg, "6.0", mine);
    EXPECT_EQ(find_ffmpeg(tools()), (Installed{"6.0", mine}));
}

TEST_F(FfmpegLocation, OutdatedGalleryDlChoice) {
    const fs::path exe = data.write("gallery-dl", "#!/bin/sh\n");
    struct Case {
        const char* version;
        bool outdated;
    };
    // The limit lies above 1.19.3 and no higher than 1.20.0. A version that is no number, such as
    // "dev", does not count as outdated.
    for (const Case c : {Case{"1.19.3", true}, Case{"1.20.0", false}, Case{"1.26.9", false}, Case{"dev", false}}) {
        choose(Tool::GalleryDl, c.version, exe);
        EXPECT_EQ(outdated_gallery_dl(tools()).has_value(), c.outdated) << c.version;
    }
    fs::remove(exe);
    EXPECT_EQ(outdated_gallery_dl(tools()), std::nullopt);
}

}  // namespace
}  // namespace harvel::tools
