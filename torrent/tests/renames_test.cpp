// The user's renames: the table and `renames.json` kept in step, the file
// written byte for byte as expected (and read by jq), damaged files read as
// nothing and kept aside before they are replaced, member names matched
// however their case was written, and the one-real-file rule.

#include <gtest/gtest.h>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "torrent/renames/rename_glue.h"
#include "torrent/renames/rename_table.h"
#include "torrent/renames/renames_file.h"
#include "torrent/tests/fixture_rig.h"

namespace harvel::torrent {
namespace {

// The table lives for the whole process: each test takes keys of its own.
std::string key(char digit) { return std::string(40, digit); }

class Renames : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return temp.path() / "torrents" / "session"; }
    std::filesystem::path file() const { return folder() / renames_file_name; }
    void write(std::string_view text) const {
        std::filesystem::create_directories(folder());
        testing::write_file(file(), text);
    }
    testing::TempFolder temp;
};

TEST_F(Renames, TheFileIsWrittenPrettyAndDeletedWithItsLastMember) {
    set_rename(folder(), " " + key('1') + " ", "  Mon film \u00E9.mkv ");
    set_rename(folder(), key('2'), "sub/new name.txt");
    set_rename(folder(), key('3'), "third.bin");
    EXPECT_EQ(rename_for(folder(), key('1')), std::filesystem::path("Mon film \u00E9.mkv"));
    clear_rename(folder(), key('3'));
    EXPECT_EQ(testing::read_file(file()), testing::read_file(std::string(HARVEL_TEST_DATA) + "/renames_two.json"));

    clear_rename(folder(), key('1'));
    const auto jq = testing::program_output({"jq", "-S", "-c", ".", file().string()});
    ASSERT_TRUE(jq && jq->exit_code == 0) << (jq ? jq->output : jq.error());
    EXPECT_EQ(jq->output, "{\"" + key('2') + "\":\"sub/new name.txt\"}\n");
    clear_rename(folder(), key('2'));
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(rename_for(folder(), key('2')), std::nullopt);
}

TEST_F(Renames, ADamagedFileReadsAsNothingAndIsKeptAsideWhenReplaced) {
    const std::string member = "\"" + key('4') + "\": \"old.bin\"";
    const std::string damaged[] = {
        "\xEF\xBB\xBF{" + member + "}",
        "{\"" + key('4') + "\": 7}",
        "{" + member + "}x",
        "[\"old.bin\"]",
        "{" + member,
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        write(text);
        std::filesystem::remove(folder() / damaged_renames_name);
        EXPECT_TRUE(load_renames(folder()).empty());
        EXPECT_TRUE(read_renames(folder()).damaged);
        clear_rename(folder(), key('4'));
        EXPECT_EQ(testing::read_file(file()), text);  // clearing leaves it alone
        set_rename(folder(), key('5'), "new.bin");
        EXPECT_EQ(testing::read_file(folder() / damaged_renames_name), text);
        EXPECT_EQ(load_renames(folder()), (RenameMap{{key('5'), "new.bin"}}));
    }
    clear_rename(folder(), key('5'));
}

TEST_F(Renames, UnsafeOrBlankMembersAreDroppedAndGoneAfterTheNextWrite) {
    write("{\"" + key('6') + "\": \"..\", \"  \": \"x\", \"" + key('7') + "\": \"C:\\\\x\", \"" + key('8') +
          "\": \"fine.bin\", \"" + key('8') + "\": \"later.bin\"}");
    EXPECT_EQ(load_renames(folder()), (RenameMap{{key('8'), "later.bin"}}));
    set_rename(folder(), key('9'), "a.bin");
    EXPECT_EQ(load_renames(folder()), (RenameMap{{key('8'), "later.bin"}, {key('9'), "a.bin"}}));
    set_rename(folder(), key('9'), "../escape");  // refused: nothing changes
    set_rename(folder(), "  ", "blank-key.bin");
    EXPECT_EQ(load_renames(folder()), (RenameMap{{key('8'), "later.bin"}, {key('9'), "a.bin"}}));
    clear_rename(folder(), key('8'));
    clear_rename(folder(), key('9'));
}

TEST_F(Renames, MemberNamesMatchWhateverCaseTheyWereWrittenIn) {
    const std::string upper = "ABCDEFABCDEFABCDEFABCDEFABCDEFABCDEFABCD";
    const std::string lower = "abcdefabcdefabcdefabcdefabcdefabcdefabcd";
    write("{\" " + upper + "\": \"Capital.bin\"}");
    EXPECT_EQ(rename_for(folder(), upper), std::filesystem::path("Capital.bin"));  // a miss reads the file
    clear_rename(folder(), lower);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(rename_for(folder(), lower), std::nullopt);

    const std::string other = "BCDEFABCDEFABCDEFABCDEFABCDEFABCDEFABCDE";
    write("{\"" + other + "\": \" padded.bin \"}");
    install_rename_plugin(folder());
    std::vector<TorrentFile> files{{"a.bin", 1, false}, {"p", 1, true}};
    apply_cached_rename(other, files);
    EXPECT_EQ(files.front().path, "padded.bin");
    clear_rename(folder(), other);
}

TEST_F(Renames, ARenameAppliesToTheOneRealFileOnly) {
    set_rename(folder(), key('a'), "renamed.bin");
    std::vector<TorrentFile> one{{"p1", 1, true}, {"a.bin", 1, false}, {"p2", 1, true}};
    apply_rename(folder(), key('a'), one);
    EXPECT_EQ(one[1].path, "renamed.bin");
    EXPECT_EQ(one[0].path, "p1");
    std::vector<TorrentFile> two{{"a.bin", 1, false}, {"b.bin", 1, false}};
    apply_rename(folder(), key('a'), two);
    apply_cached_rename(key('a'), two);
    EXPECT_EQ(two[0].path, "a.bin");
    clear_rename(folder(), key('a'));
}

TEST_F(Renames, StoringTheTorrentsOwnNameClearsTheRename) {
    const rig::Fixtures fixtures;
    const std::string bytes = fixtures.bytes("mk-single");  // its one file is single.bin
    const std::string hash = key('b');
    record_single_file_rename(folder(), hash, bytes, "Single.bin");
    EXPECT_EQ(single_file_rename_pending(folder(), hash, bytes), std::filesystem::path("Single.bin"));
    record_single_file_rename(folder(), hash, bytes, "single.bin//");
    EXPECT_EQ(single_file_rename_pending(folder(), hash, bytes), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file()));
    record_single_file_rename(folder(), hash, fixtures.bytes("mk-multi"), "x.bin");  // two files: left alone
    EXPECT_FALSE(std::filesystem::exists(file()));
    set_rename(folder(), hash, "kept.bin");
    forget_torrent_renames(folder(), hash);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(torrent_session_folder(temp.path()), folder());
    EXPECT_EQ(torrent_session_folder(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace harvel::torrent
