// Add requests read into new rows: the readings of each request text, the
// fixed order of the steps (a torrent first, no address stops before the
// duplicate check, the duplicate check before the name), names and folders
// that try to leave the download folder, and each duplicate choice.

#include "model/rows/add_request.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ipc/envelope.h"
#include "model/categories/category_folders.h"
#include "model/rows/request_readings.h"
#include "model/rows/torrent_links.h"
#include "model/rows/typed_address.h"
#include "testing/temp_folder.h"

namespace harvel::model {
namespace {

// An address that does not parse makes value() throw, so a mistyped test address fails its test at
// once.
engine::Url url(std::string_view text) { return engine::Url::parse(text).value(); }

const Category video{CategoryKind::Video};
const Category compressed{CategoryKind::Compressed};

TEST(TypedAddress, BareHostsWithADotBecomeHttps) {
    struct Case {
        const char* typed;
        const char* address;  // empty: fails
    };
    const Case cases[] = {
        {"  https://files.test/a.zip \t", "https://files.test/a.zip"},
        {"files.test/a.zip", "https://files.test/a.zip"},
        {"files.test", "https://files.test/"},
        {"ftp://files.test/a.zip", "ftp://files.test/a.zip"},
        {"files .test/a.zip", ""},
        {"files\xC2\xA0test.org/a", ""},  // a no-break space inside
        {"intranet/a.zip", ""},
        {"/a.zip", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto parsed = parse_address(c.typed);
        if (*c.address == '\0') {
            EXPECT_FALSE(parsed) << parsed->text();
        } else {
            // ASSERT rather than EXPECT, since the next line reads the address and there is none
            // after a failed parse.
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(parsed->text(), c.address);
        }
    }
}

// These readings differ in strictness: the request's address is trimmed and must have a download
// scheme, while categories and queues are matched with their blanks as they stand. A missing
// address reads as no address.
TEST(RequestReadings, AddressesCategoriesAndQueuesMatchStrictly) {
    EXPECT_EQ(read_request_address(" http://a.test/f \n")->text(), "http://a.test/f");
    EXPECT_EQ(read_request_address("ftps://a.test/f")->text(), "ftps://a.test/f");
    EXPECT_FALSE(read_request_address("mailto:someone@a.test"));
    EXPECT_FALSE(read_request_address("gopher://a.test/f"));
    EXPECT_FALSE(read_request_address(std::nullopt));
    // The final address is the browser's own: not trimmed.
    EXPECT_FALSE(read_final_address(" http://a.test/f"));

    // A link's category: the English name in any case, or the label as
    // menus show it, lower-cased.
    EXPECT_EQ(read_request_category("Video"), video);
    EXPECT_EQ(read_request_category("video"), video);
    EXPECT_EQ(read_request_category("VIDEO"), video);
    // A trailing blank is enough to miss, as is a mere beginning of the name.
    EXPECT_FALSE(read_request_category("Video "));
    EXPECT_FALSE(read_request_category("Vid"));

    const auto queues = builtin_queues();
    // Queue names must match in letter case as well: the built-in name gives queue 1, its
    // lower-case form gives none.
    EXPECT_EQ(read_request_queue(std::string(sync_queue_name), queues), 1u);
    EXPECT_FALSE(read_request_queue("synchronization queue", queues));
}

TEST(TorrentRequests, MagnetsFilesAndLinks) {
    const testing::TempFolder folder;
    // The ending is in capitals so that the test also covers matching it without regard to case.
    const auto file = folder.write("Show.TORRENT", "d4:infode");
    // A folder with the right ending shows that the name alone does not make a torrent source.
    std::filesystem::create_directory(folder.path() / "folder.torrent");
    const std::string quoted = "\"" + file.string() + "\"";
    const std::string missing = (folder.path() / "gone.torrent").string();
    const std::string dir = (folder.path() / "folder.torrent").string();

    EXPECT_EQ(torrent_source("MAGNET:?xt=urn:btih:00"), "MAGNET:?xt=urn:btih:00");
    // The source comes back as it was typed, quotes included, so whoever opens it has to strip
    // them.
    EXPECT_EQ(torrent_source(quoted), quoted);
    EXPECT_FALSE(torrent_source(missing));
    EXPECT_FALSE(torrent_source(dir));
    EXPECT_FALSE(torrent_source("magnet:xt"));

    struct Case {
        const char* address;
        std::optional<std::string> name;
        std::optional<std::string> mime;
        bool torrent;
    };
    // The address, the suggested name or the content type is each enough alone. The type is
    // compared without letter case and without its parameters. The ending must be the last one, so
    // ".torrent.zip" is no torrent, and an ftp address is refused even with the right ending.
    const Case cases[] = {
        {"https://t.test/a.TORRENT", {}, {}, true},
        {"https://t.test/get?id=1", "a.torrent", {}, true},
        {"https://t.test/get?id=1", {}, "Application/X-BitTorrent; charset=binary", true},
        {"https://t.test/a.torrent.zip", {}, {}, false},
        {"ftp://t.test/a.torrent", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(is_torrent_link(url(c.address), c.name, c.mime), c.torrent);
    }
}

// One list and its settings, against which requests are planned.
struct AddRig {
    testing::TempFolder folder;
    std::vector<Item> list;
    std::vector<Queue> queues = builtin_queues();
    Settings settings;
    // Handed to the plan as a mark it can change: a request that reaches the duplicate check while
    // it is set skips that check and clears it.
    bool second_run = false;

    // Just the path; nothing here creates the folder, so a test that needs it on disk has to make
    // it.
    std::filesystem::path downloads() const { return folder.path() / "Downloads"; }

    AddPlan plan(const ipc::IpcRequest& request) {
        return plan_add(request, AddContext{list, queues, settings, downloads(), second_run});
    }
    // For requests that must end in a new row. ASSERT cannot be used in a function that returns a
    // value, so any other outcome is recorded as a failure with its variant index, and an empty
    // row lets the test run on.
    NewRow new_row(const ipc::IpcRequest& request) {
        auto planned = plan(request);
        EXPECT_TRUE(std::holds_alternative<NewRow>(planned)) << "plan " << planned.index();
        return std::holds_alternative<NewRow>(planned) ? std::get<NewRow>(planned) : NewRow{};
    }
    // The reference returned holds until the next add_row, which may move the list's rows.
    Item& add_row(std::uint64_t id, std::string_view address, Status status, const std::filesystem::path& dest) {
        list.push_back(Item::create(id, url(address), dest, Category{}));
        list.back().status = status;
        return list.back();
    }
};

// The request members of a channel line, read as the listener reads the
// line with its token in front.
ipc::IpcRequest channel_request(std::string_view members) {
    // Drops the opening brace of the members and puts the token in its place: {"url":"x"} becomes
    // {"token":"t","url":"x"}. The members must therefore start with the brace and hold at least
    // one entry, or the line would end in a stray comma.
    const std::string line = R"({"token":"t",)" + std::string(members.substr(1));
    // Throws when the line is faulty or is no request envelope, which fails the calling test.
    return std::get<ipc::Envelope>(ipc::read_client_line(line).value()).request;
}

ipc::IpcRequest command_line_request(std::vector<std::string> words) {
    return ipc::IpcRequest::from_args(words).value();
}

TEST(AddRequests, EachSourceIsReadIntoTheSameRow) {
    AddRig rig;
    // An absolute folder, since a relative one would be passed over for the category's folder.
    const std::string own = (rig.folder.path() / "mine").string();

    // The automation channel, with every text the readings take.
    const NewRow channel = rig.new_row(channel_request(
        R"({"url": " https://a.test/dl?id=7 ", "name": "clip.bin", "category": "Video",
            "queue": "Synchronization queue", "dir": ")" + own + R"("})"));
    EXPECT_EQ(channel.address.text(), "https://a.test/dl?id=7");
    EXPECT_EQ(channel.file_name, "clip.bin");
    // The category named in the request is used, although the file name ends in .bin.
    EXPECT_EQ(channel.category, video);
    EXPECT_EQ(channel.queue, 1u);
    EXPECT_EQ(channel.dest, std::filesystem::path(own) / "clip.bin");

    // The browser: a content type and the address it ended at, no name.
    const NewRow browser = rig.new_row(channel_request(
        R"({"url": "https://a.test/get", "final_url": "https://cdn.a.test/x", "mime": "application/zip",
            "referer": "https://a.test/page"})"));
    EXPECT_EQ(browser.final_address->text(), "https://cdn.a.test/x");
    // The name comes from the requested address, "get", and not from the "x" it ended at; the
    // content type then supplies the .zip, which in turn decides the category below.
    EXPECT_EQ(browser.file_name, "get.zip");
    EXPECT_EQ(browser.category, compressed);
    EXPECT_FALSE(browser.queue);
    EXPECT_EQ(browser.folder, category_folder(compressed, rig.downloads(), rig.settings.category_dirs));

    // The command line: the category follows the name when the given one
    // matches no category byte for byte.
    auto words = command_line_request({"/d", "https://a.test/film", "/f", "film.mp4"});
    words.category = "video";
    const NewRow command_line = rig.new_row(words);
    EXPECT_EQ(command_line.category, video);
    EXPECT_EQ(command_line.folder, category_folder(video, rig.downloads(), rig.settings.category_dirs));
    EXPECT_EQ(command_line.dest, command_line.folder / "film.mp4");
}

// Bad names are cut down to a plain file name and bad folders are replaced by the category's own,
// so each of these requests still gives a row instead of being refused.
TEST(AddRequests, NamesAndFoldersNeverLeaveTheDownloadFolder) {
    AddRig rig;
    const auto general = category_folder(Category{}, rig.downloads(), rig.settings.category_dirs);
    struct Case {
        std::optional<std::string> dir;
        std::optional<std::string> name;
    };
    // The first three try to climb out by name, the next three by folder: a relative one, an
    // absolute one with ".." inside, and an empty one, which counts as none given.
    const Case cases[] = {
        {{}, "../../.bashrc"},
        {{}, "/etc/passwd"},
        {{}, ".."},
        {"relative/folder", "a"},
        {"/srv/../etc", "a"},
        {"", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir.value_or("-") + " " + c.name.value_or("-"));
        ipc::IpcRequest request;
        request.url = "https://a.test/x";
        request.dir = c.dir;
        request.name = c.name;
        const NewRow row = rig.new_row(request);
        EXPECT_EQ(row.folder, general);
        EXPECT_EQ(row.dest.parent_path(), general);
        // The name shown in the row and the name on disk must agree, or the row would point at a
        // file it never wrote.
        EXPECT_EQ(row.dest.filename().string(), row.file_name);
        EXPECT_NE(row.file_name, "..");
        EXPECT_EQ(row.file_name.find('/'), std::string::npos);
    }
}

// The two are treated differently because a folder has to be found on disk byte for byte, so a
// changed spelling would be another folder, while a new file's name may be altered.
TEST(AddRequests, AFolderThatIsNotUtf8IsRefusedAndANameIsMadeUtf8) {
    AddRig rig;
    ipc::IpcRequest request;
    request.url = "https://a.test/x";
    request.dir = "/srv/\xFF";
    const auto planned = rig.plan(request);
    ASSERT_TRUE(std::holds_alternative<NotAdded>(planned));
    EXPECT_EQ(std::get<NotAdded>(planned), NotAdded::PathNotUtf8);

    // The folder has to go first, or the request would be refused again before its name could be
    // checked.
    request.dir.reset();
    request.name = "a\xFF.zip";
    // The single bad byte FF becomes the three bytes of U+FFFD, the replacement character; the
    // rest of the name stays.
    EXPECT_EQ(rig.new_row(request).file_name, "a\xEF\xBF\xBD.zip");
}

TEST(AddRequests, TorrentsGoTheirOwnWayBeforeAnyOtherReading) {
    AddRig rig;
    // This row and the open-existing choice are a trap: if the duplicate check ran before the
    // torrent reading, the second case would end as a handled duplicate instead of going to the
    // torrents.
    rig.add_row(1, "https://t.test/a.torrent", Status::Stopped, rig.downloads() / "a.torrent");
    rig.settings.duplicate_action = static_cast<std::uint8_t>(DuplicateAction::OpenExisting);
    struct Case {
        const char* request;
        const char* source;  // empty: a file download
    };
    // The source is the address that looks like a torrent, so a final address ending in .torrent
    // is preferred to the requested one. When the name alone tells, the requested address is
    // passed on. The last case, silent with just a content type to go by, stays a file download.
    const Case cases[] = {
        {R"({"url": "magnet:?xt=urn:btih:00", "dir": "/x"})", "magnet:?xt=urn:btih:00"},
        {R"({"url": "https://t.test/a.torrent"})", "https://t.test/a.torrent"},
        {R"({"url": "https://t.test/get", "final_url": "https://cdn.t.test/b.torrent"})",
         "https://cdn.t.test/b.torrent"},
        {R"({"url": "https://t.test/get", "name": "c.torrent"})", "https://t.test/get"},
        {R"({"url": "https://t.test/get?2", "mime": "application/x-bittorrent", "silent": true})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const auto planned = rig.plan(channel_request(c.request));
        if (*c.source == '\0') {
            EXPECT_TRUE(std::holds_alternative<NewRow>(planned));
        } else {
            ASSERT_TRUE(std::holds_alternative<ToTorrent>(planned));
            EXPECT_EQ(std::get<ToTorrent>(planned).source, c.source);
        }
    }
}

// The mark may be used up just by a request that gets as far as the duplicate check. Were it
// cleared earlier, an unusable request arriving in between would take it, and the dialog's request
// would be asked about again.
TEST(AddRequests, ARequestWithoutAnAddressLeavesTheSecondRunMarkForTheNextOne) {
    AddRig rig;
    rig.add_row(4, "https://a.test/f", Status::Stopped, rig.downloads() / "f");
    rig.second_run = true;
    EXPECT_EQ(std::get<NotAdded>(rig.plan(channel_request(R"({"url": "mailto:x@a.test"})"))),
              NotAdded::NoAddress);
    EXPECT_TRUE(rig.second_run);
    // The request held by the dialog runs again once without the check.
    EXPECT_TRUE(std::holds_alternative<NewRow>(rig.plan(channel_request(R"({"url": "https://a.test/f"})"))));
    EXPECT_FALSE(rig.second_run);
    // The mark is now spent, so the very same request is caught as a duplicate of row 4.
    EXPECT_TRUE(std::holds_alternative<HandledAsDuplicate>(rig.plan(channel_request(R"({"url": "https://a.test/f"})"))));
}

TEST(DuplicateCheck, EachChoiceAndTheDeletedFinishedFile) {
    AddRig rig;
    // The folder exists but deleted.zip is never written into it, so row 5 is a finished download
    // whose file is gone, while row 2's file is really there.
    std::filesystem::create_directories(rig.downloads());
    const auto kept = rig.folder.write("kept.zip", "x");
    rig.add_row(1, "https://a.test/other", Status::Stopped, rig.downloads() / "other");
    rig.add_row(2, "https://a.test/kept", Status::Complete, kept);
    // A second row with row 2's address: the verdicts must name row 2, which stands first and is
    // complete.
    rig.add_row(3, "https://a.test/kept", Status::Stopped, rig.downloads() / "later");
    rig.add_row(5, "https://a.test/deleted", Status::Complete, rig.downloads() / "deleted.zip");

    using Step = DuplicateVerdict::Step;
    struct Case {
        const char* address;
        std::uint8_t action;
        DuplicateVerdict verdict;
    };
    // An address not in the list gives the default verdict. For row 2, choice 0 asks, 1 goes on
    // and keeps the old row, 2 goes on and removes it, 3 opens it, and the unknown 9 falls back to
    // asking. Row 5 has lost its file, so the download goes on and replaces the row under choice 0
    // and choice 3 alike.
    const Case cases[] = {
        {"https://a.test/new", 0, {}},
        {"https://a.test/kept", 0, {Step::Ask, 2, std::nullopt}},
        {"https://a.test/kept", 9, {Step::Ask, 2, std::nullopt}},
        {"https://a.test/kept", 1, {Step::GoOn, 2, std::nullopt}},
        {"https://a.test/kept", 2, {Step::GoOn, 2, RowRemoval{2, true}}},
        {"https://a.test/kept", 3, {Step::OpenExisting, 2, std::nullopt}},
        {"https://a.test/deleted", 0, {Step::GoOn, 5, RowRemoval{5, false}}},
        {"https://a.test/deleted", 3, {Step::GoOn, 5, RowRemoval{5, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.action));
        // Unset for each case, because a set mark would skip the check under test.
        bool mark = false;
        EXPECT_EQ(check_duplicate(rig.list, url(c.address), c.action, mark), c.verdict);
    }

    // The plan carries the removal to the row that replaces the old one.
    rig.settings.duplicate_action = 0;
    // The parentheses round the expected value keep the macro from splitting it at its comma.
    EXPECT_EQ(rig.new_row(channel_request(R"({"url": "https://a.test/deleted"})")).replaces, (RowRemoval{5, false}));
    rig.settings.duplicate_action = 3;
    const auto opened = rig.plan(channel_request(R"({"url": "https://a.test/kept"})"));
    ASSERT_TRUE(std::holds_alternative<HandledAsDuplicate>(opened));
    EXPECT_EQ(std::get<HandledAsDuplicate>(opened).verdict.step, Step::OpenExisting);
}

}  // namespace
}  // namespace harvel::model
