// ffmpeg's build zips, made by python3's zipfile, unpacked into a version
// folder: only the "bin" folders' files, flat, never a write outside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/unpack_ffmpeg.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

// Builds small zips in a temporary folder, unpacks them and inspects what lands on disk: names,
// contents, permission bits and the recorded origin. This address is passed as the origin and
// expected back from the programs' extended attribute. The tests need python3 to make the zips and
// getfattr to read that attribute. Later steps in a test often reuse the version folder left by
// earlier ones, so their order matters.
constexpr std::string_view source = "https://h.example/ffmpeg-n7.1-latest-win64-lgpl-shared-7.1.zip";

// Each entry "name=text"; a "link:" entry is a Unix symbolic link to its text.
fs::path make_zip(const fs::path& zip, const std::vector<std::string>& entries) {
    // Entries arrive as arguments and not as script text, so they need no quoting. The split is at
    // the first "=", so a name cannot contain one. For a link, system 3 means Unix, and the upper
    // 16 bits of the attributes hold the mode, 0120777. Entries are written in the order given,
    // which the later-wins checks rely on.
    std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for e in sys.argv[2:]:\n"
        "        name, text = e.split('=', 1)\n"
        "        if name.startswith('link:'):\n"
        "            i = zipfile.ZipInfo(name[5:]); i.create_system = 3; i.external_attr = 0o120777 << 16\n"
        "            z.writestr(i, text)\n"
        "        else:\n"
        "            z.writestr(name, text)\n";
    std::vector<std::string> arguments{"python3", "-c", script, zip.string()};
    arguments.insert(arguments.end(), entries.begin(), entries.end());
    const auto run = testing::program_output(arguments);
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());
    return zip;
}

// Folders are listed as well as files, so an unexpected empty folder also shows up in a
// comparison.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// lstat looks at a link itself instead of its target. The mask drops the file type but keeps the
// setuid, setgid and sticky bits, so a stray one would fail the comparison.
unsigned mode_of(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// An absent attribute makes getfattr fail, which gives "" here. The temporary folder's file system
// has to support user attributes for the checks on the programs to pass.
std::string origin_of(const fs::path& file) {
    const auto run = testing::program_output({"getfattr", "--absolute-names", "--only-values", "-n", "user.xdg.origin.url", file.string()});
    return run && run->exit_code == 0 ? run->output : "";
}

TEST(FfmpegUnpack, BinFoldersFlatTheLaterWinning) {
    const testing::TempFolder data;
    // Both ffmpeg entries flatten to one name, and "second" comes later. "y/BIN/other" must not
    // appear, since "bin" is matched with its case.
    const fs::path zip = make_zip(data.path() / "build.zip",
                                  {"x/bin/ffmpeg=first", "x/bin/avcodec-61.dll=dll", "x/doc/readme.txt=doc",
                                   "readme.txt=top", "y/bin/ffmpeg=second", "y/bin/sub/ffprobe=deep", "y/bin/ffprobe=probe",
                                   "y/BIN/other=case"});
    const fs::path folder = data.path() / "tools" / "ffmpeg";
    const auto unpacked = unpack_ffmpeg(zip, folder, "7.1.20250314", source);
    ASSERT_TRUE(unpacked) << unpacked.error().text();
    const fs::path version = folder / "7.1.20250314";
    EXPECT_EQ(*unpacked, version / "ffmpeg");
    EXPECT_EQ(names_in(version), (std::set<std::string>{"ffmpeg", "ffprobe", "avcodec-61.dll"}));
    EXPECT_EQ(testing::read_file(version / "ffmpeg"), "second");
    EXPECT_EQ(testing::read_file(version / "ffprobe"), "probe");
    // Programs become executable and libraries do not. Only the programs get the origin attribute,
    // hence the empty one expected for the library.
    EXPECT_EQ(mode_of(version / "ffmpeg"), 0755U);
    EXPECT_EQ(mode_of(version / "avcodec-61.dll"), 0644U);
    EXPECT_EQ(origin_of(version / "ffmpeg"), source);
    EXPECT_EQ(origin_of(version / "ffprobe"), source);
    EXPECT_EQ(origin_of(version / "avcodec-61.dll"), "");

    // The same version again reuses the folder and overwrites its files.
    const fs::path again = make_zip(data.path() / "again.zip", {"z/bin/ffmpeg=third"});
    ASSERT_TRUE(unpack_ffmpeg(again, folder, "7.1.20250314", source));
    EXPECT_EQ(testing::read_file(version / "ffmpeg"), "third");
}

TEST(FfmpegUnpack, LinksAndUpwardEntriesNeverWriteOutside) {
    const testing::TempFolder data;
    const fs::path folder = data.path() / "tools" / "ffmpeg";
    fs::create_directories(folder);
    const fs::path outside = data.path() / "outside";
    fs::create_directory(outside);
    // The usable entry comes last, after a link, two paths climbing with ".." and an absolute
    // path.
    const fs::path zip = make_zip(data.path() / "evil.zip",
                                  {"link:a/bin/ffmpeg=" + (outside / "planted").string(), "../bin/ffmpeg=up",
                                   "a/bin/../../../outside/ffmpeg=up2", "/abs/bin/ffmpeg=abs", "b/bin/ffmpeg=good"});
    const auto unpacked = unpack_ffmpeg(zip, folder, "7.1", source);
    ASSERT_TRUE(unpacked) << unpacked.error().text();
    EXPECT_EQ(testing::read_file(*unpacked), "good");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(names_in(data.path()).count("bin"), 0U);
    // Listing the parent shows anything that climbed out: "../bin/ffmpeg" joined to the 7.1 folder
    // would appear here as "bin".
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"7.1", "7.1/ffmpeg"}));

    // A link planted in the version folder is never written through.
    const fs::path linked = folder / "7.2";
    fs::create_directory(linked);
    // The link's target does not exist, so writing through the link would create it and leave
    // "outside" no longer empty.
    fs::create_symlink(outside / "target", linked / "ffmpeg");
    const auto refused = unpack_ffmpeg(make_zip(data.path() / "plain.zip", {"b/bin/ffmpeg=x"}), folder, "7.2", source);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().text().starts_with("its files could not be written: ")) << refused.error().text();
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST(FfmpegUnpack, FailuresAndWhatStays) {
    const testing::TempFolder data;
    const fs::path folder = data.path() / "tools" / "ffmpeg";
    const fs::path no_program = make_zip(data.path() / "np.zip", {"x/bin/ffprobe=probe", "x/bin/a.dll=dll"});
    const auto missing = unpack_ffmpeg(no_program, folder, "7.1", source);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), "the release's archive holds no ffmpeg");
    // Files already unpacked stay although the call failed.
    EXPECT_EQ(names_in(folder / "7.1"), (std::set<std::string>{"ffprobe", "a.dll"}));

    struct Case {
        std::string version;
        std::string text;
    };
    // The version becomes a folder name, so an empty one, a leading dot and separators are
    // refused. The message escapes backslash, quote and control characters. The last row passes
    // its length because a C string would end at the NUL, and its literal is split so that "\01"
    // is not read as one octal escape.
    const std::vector<Case> versions{
        {"", "its release information is not as expected: version \"\""},
        {".hidden", "its release information is not as expected: version \".hidden\""},
        {"7/1", "its release information is not as expected: version \"7/1\""},
        {"7:1", "its release information is not as expected: version \"7:1\""},
        {"a\\\"b", "its release information is not as expected: version \"a\\\\\\\"b\""},
        {std::string("7\0" "1", 3), "its release information is not as expected: version \"7\\u{0}1\""},
    };
    for (const auto& c : versions) {
        // This archive lacks ffmpeg too, yet the version is what gets reported, so it is checked
        // first.
        const auto refused = unpack_ffmpeg(no_program, folder, c.version, source);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text(), c.text);
    }

    const auto absent = unpack_ffmpeg(data.path() / "none.zip", folder, "7.1", source);
    ASSERT_FALSE(absent);
    EXPECT_TRUE(absent.error().text().starts_with("its files could not be written: ")) << absent.error().text();
    // A file that exists but is no zip counts as bad release information, unlike the absent file
    // above, which is reported as a file error.
    const auto damaged = unpack_ffmpeg(data.write("bad.zip", "not a zip at all"), folder, "7.1", source);
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().text().starts_with("its release information is not as expected: ")) << damaged.error().text();
}

}  // namespace
}  // namespace harvel::tools
