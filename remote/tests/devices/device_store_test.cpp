// Paired devices kept by the digest of their tokens: what the file holds,
// when it is written, and what a damaged file gives.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "manual_clocks.h"
#include "remote/devices/device_store.h"
#include "remote/devices/secrets.h"
#include "testing/temp_folder.h"

namespace harvel::remote {
namespace {

namespace fs = std::filesystem;

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. If
// stat fails, the test is marked failed and the zeroed struct gives 0.
unsigned mode_of(const fs::path& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every load() builds a new store from the same file, so a test compares what a store holds in
// memory with what reached the disk. All these stores read the same hand-moved clocks, and moving
// the wall clock also affects a store loaded earlier.
class DeviceStoreTest : public ::testing::Test {
protected:
    // The folders data and remote are not made here, so the first save has to create them.
    fs::path file() const { return folder.path() / "data" / "remote" / "devices.json"; }
    DeviceStore load() const { return DeviceStore::load(file(), clocks.clocks()); }

    testing::TempFolder folder;
    ManualClocks clocks;
};

TEST_F(DeviceStoreTest, KeepsOnlyTheTokensDigestInAPrivateFile) {
    DeviceStore store = load();
    // The leading blanks go, and so do two control characters: 0x01 and U+0085, which is the byte
    // pair C2 85 in UTF-8.
    auto [device, token] = store.add("  My phone\x01\xC2\x85").value();
    EXPECT_EQ(device.name, "My phone");
    EXPECT_EQ(token.size(), 64U);
    EXPECT_EQ(device.id.size(), 8U);
    EXPECT_EQ(device.hash, hash_token(token));
    EXPECT_EQ(device.added, *clocks.wall);

    const std::string saved = testing::read_file(file());
    EXPECT_EQ(saved.find(token), std::string::npos);
    EXPECT_NE(saved.find(device.hash), std::string::npos);
    EXPECT_EQ(mode_of(file()), 0600U);
    EXPECT_EQ(mode_of(file().parent_path()), 0700U);

    // A second store knows only what the file holds, so accepting the token here proves that the
    // digest alone is enough to check it.
    DeviceStore again = load();
    ASSERT_EQ(again.list().size(), 1U);
    EXPECT_EQ(again.list()[0], device);
    EXPECT_TRUE(again.check_token(token));
    EXPECT_FALSE(again.check_token(std::string(64, '0')));
    EXPECT_FALSE(again.check_token(token.substr(1)));
}

TEST_F(DeviceStoreTest, SameNamesStayApartAndForgettingEndsOneToken) {
    DeviceStore store = load();
    auto first = store.add("phone").value();
    auto second = store.add("phone").value();
    EXPECT_NE(first.first.id, second.first.id);
    EXPECT_TRUE(store.forget(first.first.id));
    EXPECT_FALSE(store.check_token(first.second));
    EXPECT_TRUE(store.check_token(second.second));
    // Loading again shows that forget() saved the shorter list and did not just change it in
    // memory.
    ASSERT_EQ(load().list().size(), 1U);
    EXPECT_EQ(load().list()[0].id, second.first.id);
}

TEST_F(DeviceStoreTest, WritesNothingForAnUnknownIdOrASeenTimeTooSoon) {
    DeviceStore store = load();
    auto [device, token] = store.add("phone").value();
    const std::string after_pairing = testing::read_file(file());
    // With the file gone, any write by forget() would bring it back, which the next check would
    // notice.
    fs::remove(file());
    EXPECT_FALSE(store.forget("nobody"));
    EXPECT_FALSE(fs::exists(file()));

    // The exact bytes are put back so that later comparisons can tell whether check_token() wrote
    // anything.
    testing::write_file(file(), after_pairing);
    *clocks.wall -= 3600;  // set back an hour after the save
    ASSERT_TRUE(store.check_token(token));
    *clocks.wall += 3600 + 600;
    // The clock now stands 600 seconds after the save: -3600 + 3600 + 600. The seen time moves in
    // memory while the file keeps its old bytes. One second later, at 601, the same call writes
    // it.
    EXPECT_EQ(store.check_token(token)->seen, *clocks.wall);
    EXPECT_EQ(testing::read_file(file()), after_pairing);
    *clocks.wall += 1;
    ASSERT_TRUE(store.check_token(token));
    EXPECT_EQ(load().list().at(0).seen, *clocks.wall);
}

TEST_F(DeviceStoreTest, ADamagedFileGivesAnEmptyListUntilTheNextPairing) {
    // The four are valid JSON that is not a list, a list cut off in the middle, an entry without
    // an id, and two documents in a row.
    for (std::string_view damaged : {"{}", R"([{"id":"0a1b2c3d","name":"n","ad)",
                                     R"([{"name":"n","added":1,"seen":1,"hash":"h"}])", "[] []"}) {
        SCOPED_TRACE(std::string(damaged));
        fs::create_directories(file().parent_path());
        testing::write_file(file(), damaged);
        DeviceStore store = load();
        EXPECT_TRUE(store.list().empty());
        // Loading must not overwrite the damaged file. Only the add() below replaces it, and then
        // the file holds the new device alone.
        EXPECT_EQ(testing::read_file(file()), damaged);
        auto device = store.add("new").value().first;
        EXPECT_EQ(load().list(), std::vector<Device>{device});
    }
}

TEST(DeviceNames, AreCleanedByCodePoints) {
    struct Case {
        std::string_view given;
        std::string_view cleaned;
    };
    const std::string sixty(60, 'a');
    const std::string forty(40, 'a');
    // The 40 limit counts characters, not bytes. U+009F is a control character and is dropped,
    // while the wide blanks U+2003 and U+3000 are trimmed like ordinary ones. The Arabic-script
    // name passes through byte for byte.
    for (const Case& one : {Case{"", ""}, Case{"   ", ""}, Case{"\x01\x7f\xC2\x9f", ""},
                            Case{"  two", "two"}, Case{sixty, forty},
                            Case{"\xE2\x80\x83x\xE3\x80\x80", "x"},
                            Case{"\xD9\x85\xD9\x88\xD8\xA8\xD8\xA7\xDB\x8C\xD9\x84", "\xD9\x85\xD9\x88\xD8\xA8\xD8\xA7\xDB\x8C\xD9\x84"}}) {
        SCOPED_TRACE(std::string(one.given));
        EXPECT_EQ(clean_device_name(one.given), one.cleaned);
    }
    // Leading blanks count towards the 40 before they are trimmed.
    EXPECT_EQ(clean_device_name("  " + std::string(45, 'b')), std::string(38, 'b'));
    // Control characters are removed before the 40 are counted, or the fifty here would use up the
    // limit and leave nothing of "ok".
    EXPECT_EQ(clean_device_name(std::string(50, '\x02') + "ok"), "ok");
}

TEST_F(DeviceStoreTest, AnEmptyNameBecomesAQuestionMark) {
    DeviceStore store = load();
    // Tab, blank and 0x03 all clean away to an empty name, which add() replaces.
    EXPECT_EQ(store.add("\t \x03").value().first.name, "?");
}

}  // namespace
}  // namespace harvel::remote
