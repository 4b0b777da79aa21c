// The list file's store: rows and members read one by one, recovery at
// start, the writer's backups, the saver's coalescing, and the list kept
// whole through kill -9 of a process that saves without pause.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/state/resume_state.h"
#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "engine/state/sidecar_paths.h"
#include "ipc/file_type_lists.h"
#include "model/store/browser_list.h"
#include "model/store/detail/mapped_text.h"
#include "model/store/list_file.h"
#include "model/store/list_paths.h"
#include "model/store/list_settings.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "model/store/unsaved_rows.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"

namespace harvel::model::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Makes a row whose destination follows from its id. The fixed `added` keeps a row's text the same
// from call to call, which the tests that compare whole files byte by byte need.
Item row(std::uint64_t id, std::string_view address = "https://files.example/a.zip") {
    auto url = engine::Url::parse(address);
    EXPECT_TRUE(url.has_value()) << address;
    Item item = Item::create(id, *url, "/downloads/file-" + std::to_string(id) + ".zip", {});
    item.added = "Jan 01 00:00:00 2024";
    return item;
}

// The default settings stand as "{}", which reads as them, so that a case
// can put its own settings in their place.
std::string with_empty_settings(std::string out) {
    // Relies on the writer's layout: "queues" follows "settings" at an indent of two spaces. If
    // either mark is not found the text comes back unchanged.
    const auto from = out.find("\"settings\": ");
    const auto to = out.find(",\n  \"queues\": ");
    if (from != std::string::npos && to != std::string::npos) out.replace(from, to - from, "\"settings\": {}");
    return out;
}

// The text of a whole list as the writer lays it out, with emptied settings. The next id is 10
// unless given, even when the rows hold higher ids, so a test with many rows has to allow for
// that.
std::string text_of(std::span<const Item> rows, std::span<const Queue> queues = {}, std::uint64_t next_id = 10) {
    auto text = list_text(next_id, rows, {}, std::nullopt, Settings{}, queues);
    EXPECT_TRUE(text.has_value());
    return with_empty_settings(text.value_or(""));
}

// The first occurrence of `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A saver whose thread calls write_list itself, with no seams, so these tests cover the real path
// from request to file.
std::shared_ptr<Saver> direct_saver() {
    return Saver::spawn("list saver", [](const fs::path& path, const i18n::SaveContent& content) { return write_list(path, content); });
}

// Saves `list` through a fresh saver and waits for the write.
void save_and_wait(const fs::path& path, const LoadedList& list) {
    auto saver = direct_saver();
    // A fatal failure here returns from this helper only. The caller then goes on and reads
    // whatever file is there.
    ASSERT_TRUE(save_to(*saver, path, list.next_id, list.rows, list.kept_rows, list.columns, list.settings, list.queues));
    saver->wait_idle();
    EXPECT_EQ(saver->take_outcome().kind, SaveOutcome::Kind::Written);
}

// ---- Reading the file's parts

TEST(ListFileReading, FormsAndRequiredMembers) {
    const std::string whole = text_of(std::vector{row(1), row(2)});
    struct Case {
        std::string name;
        std::string text;
        bool reads;
        std::size_t rows;
    };
    const std::vector<Case> cases{
        {"written form", whole, true, 2},
        {"byte-order mark", "\xEF\xBB\xBF" + whole, true, 2},
        {"array form", R"([3, [], null])", true, 0},
        {"array form without items", R"([3])", false, 0},
        {"no next_id", R"({"items": []})", false, 0},
        {"no items", R"({"next_id": 3})", false, 0},
        {"items not a list", R"({"next_id": 3, "items": {}})", false, 0},
        {"truncated", whole.substr(0, whole.size() / 2), false, 0},
        {"not JSON", "downloads", false, 0},
        {"items under an escaped name", replaced(whole, R"("items")", R"("it\u0065ms")"), true, 2},
        {"items twice", replaced(whole, R"("items": [)", R"("items": [], "items": [)"), false, 0},
        // The row's own nesting would read alone; in the file it passes the limit.
        {"a row nested past the limit",
         replaced(whole, R"("status": "Queued")", R"("status": "Queued", "x": )" +
                                                    std::string(json::json_depth_limit - 3, '[') +
                                                    std::string(json::json_depth_limit - 3, ']')),
         false, 0},
    };
    for (const Case& c : cases) {
        auto read = read_list_parts(c.text);
        EXPECT_EQ(read.has_value(), c.reads) << c.name;
        // The rows may be looked at only when the read succeeded, as an expected that holds an
        // error has no list to reach into.
        if (read) {
            EXPECT_EQ(read->list.rows.size(), c.rows) << c.name;
        }
    }
    EXPECT_NE(read_list_parts("{\"next_id\": 1,\n  \"items\": [").error().find("at line 2"), std::string::npos);
}

// Only the first "Queued" is changed, so row 1 is the refused one and rows 2 and 3 are read.
TEST(ListFileReading, RefusedRowIsKeptAsItsTextAtItsPlace) {
    const std::string text = replaced(text_of(std::vector{row(1), row(2), row(3)}), R"("status": "Queued")",
                                      R"("status": "Paused")");
    auto read = read_list_parts(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->list.rows.size(), 2u);
    EXPECT_EQ(read->list.rows[0].id, 2u);
    ASSERT_EQ(read->list.kept_rows.size(), 1u);
    // A kept row remembers its place by the id of the read row before it. Row 1 has none before
    // it, so the id is empty and the row is written back ahead of all the others.
    EXPECT_EQ(read->list.kept_rows[0].after_id, std::nullopt);
    ASSERT_TRUE(read->faults.first);
    EXPECT_NE(read->faults.first->find("Paused"), std::string::npos) << *read->faults.first;
    EXPECT_NE(read->faults.first->find("at line 12 column"), std::string::npos) << *read->faults.first;

    // Written back, the file is the same text, the kept row first as before.
    auto again = list_text(10, read->list.rows, read->list.kept_rows, std::nullopt, Settings{}, {});
    EXPECT_EQ(with_empty_settings(again.value_or("")), text);
}

// Long lists are read a run of rows per thread; the outcome must be the
// one-by-one read's: every row in order, refused rows kept after the right
// row, and the first fault placed by line in the whole file. The strings
// carry the quotes, brackets and commas a cheap split could cut at.
TEST(ListFileReading, LongListReadsAsRowByRow) {
    constexpr std::uint64_t count = 6000;
    // The descriptions alternate between a text with escaped quotes, brackets and a final
    // backslash, and one with two opening brackets that are never closed. Both are harmless only
    // to a splitter that knows when it is inside a string.
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= count; ++id) {
        rows.push_back(row(id));
        rows.back().description = id % 2 == 0 ? R"(a "quoted" ], {"x": [1, 2]}, \)" : "[{";
    }
    std::string text = text_of(rows);
    std::size_t first_line = 0;
    // The id is searched with its comma, so that a longer number starting with the same digits
    // does not match, and the status is then searched from there on. Rows 3001 and 5000 lie far
    // apart, so a fault deep in the list is tested along with the first.
    for (const std::uint64_t refused : {std::uint64_t{3001}, std::uint64_t{5000}}) {
        const auto at = text.find(R"("status": "Queued")", text.find("\"id\": " + std::to_string(refused) + ","));
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string_view(R"("status": "Queued")").size(), R"("status": "Paused")");
        // The expected line is taken from the first refused row only: the line breaks before it,
        // plus one.
        if (first_line == 0) first_line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    }
    auto read = read_list_parts(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->list.rows.size(), count - 2);
    for (std::size_t at = 0; at < read->list.rows.size(); ++at) {
        // Turns an index into the id expected there, stepping over the two refused rows. Index
        // 2999 gives 3000, index 3000 gives 3002, index 4997 gives 4999 and index 4998 gives 5001.
        const std::uint64_t id = at + 1 + (at >= 3000 ? 1 : 0) + (at >= 4998 ? 1 : 0);
        ASSERT_EQ(read->list.rows[at].id, id) << at;
        EXPECT_EQ(read->list.rows[at].description, rows[id - 1].description) << at;
    }
    ASSERT_EQ(read->list.kept_rows.size(), 2u);
    // Each kept row hangs on the last row read before it, so 3001 follows 3000 and 5000 follows
    // 4999.
    EXPECT_EQ(read->list.kept_rows[0].after_id, 3000u);
    EXPECT_EQ(read->list.kept_rows[1].after_id, 4999u);
    ASSERT_TRUE(read->faults.first);
    EXPECT_NE(read->faults.first->find("at line " + std::to_string(first_line) + " column"), std::string::npos)
        << *read->faults.first << " line " << first_line;
    auto again = list_text(count + 1, read->list.rows, read->list.kept_rows, std::nullopt, Settings{}, {});
    // text_of wrote the next id 10 whatever the rows were, while this text was made with count +
    // 1, so the expected text needs 6001 in its place.
    EXPECT_EQ(with_empty_settings(again.value_or("")), replaced(text, "\"next_id\": 10", "\"next_id\": 6001"));

    // A row that is no JSON makes the whole text none, with the parser's own words.
    const std::string broken = replaced(text, R"("status": "Paused")", R"("status": Paused")");
    // An unknown status costs one row, but a missing opening quote means the text is not JSON, so
    // the read as a whole fails. The line is still that of row 3001, the first one changed.
    auto none = read_list_parts(broken);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("at line " + std::to_string(first_line) + " column"), std::string::npos) << none.error();
}

// A long list in the writer's layout is scanned for its first rows only:
// the rest is found later and reads as a whole read reads it, and until
// it is found it is kept as the file's own text, so that a list saved at
// once is the file again. Where the rest stops reading as rows (brackets
// that do not match), what is left reads as none. A text laid out
// otherwise is scanned whole.
TEST(ListFileReading, TheRowsAfterTheFirstAreFoundLater) {
    // With 50 rows and 10 asked for at first, 40 are left for the later scan, and the damaged row
    // 30 lies well inside them.
    constexpr std::uint64_t count = 50;
    constexpr std::size_t first = 10;
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= count; ++id) {
        rows.push_back(row(id));
        // Every third description imitates the end of the rows in the writer's layout. JSON writes
        // its line breaks as \n escapes, so in the file it does not hold the real line breaks that
        // a search for that end must insist on.
        rows.back().description = id % 3 == 0 ? "\n  ],\n  \"columns\": " : (id % 2 == 0 ? R"(a "q" ], {"x": [1]}, \)" : "[{");
    }
    const std::string text = text_of(rows);
    const auto at_row = [&](std::uint64_t id) { return text.find("\"id\": " + std::to_string(id) + ","); };
    // Replaces the status of one row by any text, starting the search at the row's id so that the
    // rows before it stay whole.
    const auto damaged = [&](std::uint64_t id, std::string_view to) {
        std::string out = text;
        const auto at = out.find(R"("status": "Queued")", at_row(id));
        out.replace(at, std::string_view(R"("status": "Queued")").size(), to);
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        bool unscanned;
        std::size_t rows;  // read in all
        std::size_t left_out;
    };
    // The bare word Queued breaks row 30 but leaves its brackets in balance, so only that row is
    // lost and 49 are read. The unclosed "[" hides where row 30 ends, so everything from there on
    // is one piece left out and 29 rows remain. Without line breaks and indents the layout is no
    // longer the writer's, and nothing is left unscanned.
    const std::vector<Case> cases{
        {"as written", text, true, count, 0},
        {"a row that is no JSON", damaged(30, R"("status": Queued)"), true, count - 1, 1},
        {"brackets that do not match", damaged(30, R"("status": ["Queued")"), true, 29, 1},
        {"laid out otherwise", std::regex_replace(text, std::regex("\n *"), ""), false, count, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        const fs::path path = folder.path() / "downloads.json";
        write_file(path, c.text);
        auto mapped = detail::map_whole_file(path);
        ASSERT_TRUE(mapped);
        // The last argument limits how many rows are read now. Whatever the layout, exactly that
        // many come back, and the remainder is described by read->rest.
        auto read = read_list_parts(mapped->text(), {}, first);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->list.rows.size(), first);
        EXPECT_EQ(read->rest.unscanned.has_value(), c.unscanned);
        // The mapping moves in together with the rest that was read from it. Only read->rest is
        // moved from; read->list is used again below.
        RowsToCome rest(path, std::move(*mapped), std::move(read->rest));
        if (c.unscanned) {
            // Before the scan the number of rows to come is an estimate, which may be off by up to
            // 8 from the 40 that follow.
            EXPECT_NEAR(static_cast<double>(rest.estimated_size()), count - first, 8.0);
        }
        if (c.unscanned) {
            // Must come before scan(): the unscanned remainder is handed to the writer as kept
            // text. The result has to equal the file even in the damaged cases, so an early save
            // loses nothing.
            const auto kept = rest.as_kept(0, first);
            EXPECT_EQ(with_empty_settings(list_text(10, read->list.rows, kept, std::nullopt, Settings{}, {}).value_or("")),
                      c.text)
                << "saved before the rest was found";
        }
        // scan() finds where the remaining rows lie and returns how many pieces there are; read()
        // then turns a range of those pieces into rows.
        const std::size_t total = rest.scan();
        ArrivedRows arrived = rest.read(0, total);
        EXPECT_EQ(first + arrived.rows.size(), c.rows);
        EXPECT_EQ(arrived.left_out, c.left_out);
        // A copy of the file is made just when something was left out. An undamaged list leaves no
        // copy behind.
        EXPECT_EQ(arrived.copy.has_value(), c.left_out > 0);
        for (std::size_t at = 0; at < arrived.rows.size(); ++at) {
            // Steps over row 30 when it is the lost one: index 18 gives id 29 and index 19 gives
            // 31. In the case with unmatched brackets the rows stop at 29, so the step does not
            // come into play.
            const std::uint64_t id = first + at + 1 + (c.left_out > 0 && first + at + 1 >= 30 ? 1 : 0);
            ASSERT_EQ(arrived.rows[at].id, id) << at;
            EXPECT_EQ(arrived.rows[at].description, rows[id - 1].description) << at;
        }
    }
}

// The loader hands back the pages of the text it has read; touched again,
// they must still hold the file's bytes.
TEST(ListFileMapping, ReleasedTextStillReadsAsTheFile) {
    testing::TempFolder folder;
    std::string bytes;
    // Grows the text to at least 256 KiB so that it covers many memory pages, with numbered lines,
    // so a page that came back wrong or zeroed would differ.
    for (int line = 0; bytes.size() < (std::size_t{1} << 18); ++line) bytes += "line " + std::to_string(line) + "\n";
    write_file(folder.path() / "list", bytes);
    auto mapped = detail::map_whole_file(folder.path() / "list");
    ASSERT_TRUE(mapped);
    mapped->release(mapped->text());
    EXPECT_EQ(mapped->text(), bytes);

    // The system refuses a mapping of length zero, yet an empty file has to read as an empty text
    // and not as an error.
    write_file(folder.path() / "empty", "");
    auto empty = detail::map_whole_file(folder.path() / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "");
    // The error is the plain errno value, which lets a caller tell a file that does not exist from
    // one that cannot be read.
    EXPECT_EQ(detail::map_whole_file(folder.path() / "absent").error(), ENOENT);
    EXPECT_EQ(detail::map_whole_file(folder.path()).error(), EISDIR);
}

TEST(ListFileReading, RefusedMembersAreMarkedAndTheRowsStillRead) {
    // The base holds one queue, because the queues case needs a "files_at_once" member to damage.
    const std::string base = text_of(std::vector{row(1)}, std::vector{Queue::create("Main download queue", false)});
    struct Case {
        std::string name;
        std::string from, to;
        // A pointer to the flag that the case must raise, so one loop can check four different
        // members of ListFaults.
        bool ListFaults::*mark;
    };
    const std::vector<Case> cases{
        {"settings", R"("settings": {})", R"("settings": 7)", &ListFaults::settings},
        {"queues", R"("files_at_once": 4)", R"("files_at_once": -4)", &ListFaults::queues},
        {"columns", R"("order": [)", R"("order": [true, )", &ListFaults::columns},
        {"version", R"("version": 2)", R"("version": "2")", &ListFaults::version},
    };
    for (const Case& c : cases) {
        auto read = read_list_parts(replaced(base, c.from, c.to));
        ASSERT_TRUE(read) << c.name;
        // The .* operator binds more loosely than the dot of c.mark, so this reads
        // faults.*(c.mark) without brackets.
        EXPECT_TRUE(read->faults.*c.mark) << c.name;
        EXPECT_EQ(read->list.rows.size(), 1u) << c.name;
    }
}

TEST(ListFileReading, SettingsAreReadAndUnknownMembersWrittenBack) {
    // "x" is a member no setting has, with a list and an object inside, so nested values must make
    // the trip as well.
    const std::string text = replaced(text_of({}), R"("settings": {})", R"("settings": {"language": "fa", "x": [1, {}]})");
    auto read = read_list(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->settings.language, "fa");
    const std::string again = list_text(1, {}, {}, std::nullopt, read->settings, {}).value_or("");
    EXPECT_NE(again.find(R"("language": "fa")"), std::string::npos);
    EXPECT_NE(again.find(R"("x": [)"), std::string::npos) << again;
}

// Row 1 is marked as coming from a private window and must be gone once the list has been written
// and read, while row 2 stays.
TEST(ListFileWriting, PrivateRowsAreLeftOut) {
    std::vector rows{row(1), row(2)};
    rows[0].origin.edit().private_window = true;
    auto read = read_list(text_of(rows));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->rows.size(), 1u);
    EXPECT_EQ(read->rows[0].id, 2u);
}

// ---- Loading at start

class ListLoading : public ::testing::Test {
protected:
    // Declared before `path`, which is built from it.
    testing::TempFolder folder;
    fs::path path = folder.path() / "downloads.json";

    std::vector<fs::path> corrupt_copies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("downloads.json.corrupt-")) found.push_back(entry.path());
        }
        return found;
    }
};

// Runs one set of rows through the fix-ups of loading, once as a file with a version and once as
// an older one without. Each row stands for one rule: a running state is reset, a finished row
// keeps its own count, and a sidecar counts only if it belongs to the row's address.
TEST_F(ListLoading, MigrationsOfRowsQueuesAndIds) {
    std::vector rows{row(1), row(2), row(3), row(4)};
    rows[0].status = Status::Downloading;
    rows[1].status = Status::Complete;
    rows[1].downloaded = 5;
    rows[2].dest = folder.path() / "same.bin";
    rows[3].dest = folder.path() / "other.bin";
    rows[1].dest = folder.path() / "done.bin";
    engine::ResumeState sidecar;
    sidecar.url = sidecar.final_url = rows[2].url.text();
    sidecar.size = 1000;
    // A segment holds its start, the position reached and its end. The bytes fetched are (300 - 0)
    // + (700 - 500) = 500, the count expected for row 3.
    sidecar.segments = {{0, 300, 500}, {500, 700, 1000}};
    for (const Item* r : {&rows[1], &rows[2]}) ASSERT_TRUE(sidecar.save(engine::state_path(r->dest)));
    // Only `url` changes; final_url still holds the address shared by the rows. The sidecar must
    // nevertheless be taken as another download's, so row 4 stays at 0 bytes.
    sidecar.url = "https://elsewhere.example/x";
    ASSERT_TRUE(sidecar.save(engine::state_path(rows[3].dest)));
    Queue one = Queue::create("Main download queue", false);
    one.files_at_once = 1;

    for (const bool old : {true, false}) {
        std::string text = text_of(rows, std::vector{one}, 0);
        // Removing the version member is what makes the file an old one.
        if (old) text = replaced(text, R"("version": 2,)", "");
        write_file(path, text);
        LoadedList list = load_from(path);
        EXPECT_EQ(list.report, std::nullopt);
        // A next id of 0 below rows 1 to 4: the next add takes 5.
        EXPECT_EQ(list.next_id, 5u);
        ASSERT_EQ(list.rows.size(), 4u);
        // Nothing is being fetched right after a start, so a row saved as Downloading comes back
        // as Stopped.
        EXPECT_EQ(list.rows[0].status, Status::Stopped);
        // Row 2 has a matching sidecar too, but a Complete row is not recounted from it: 5 stays 5
        // and does not become 500.
        EXPECT_EQ(list.rows[1].downloaded, 5u);
        EXPECT_EQ(list.rows[2].downloaded, 500u);
        EXPECT_EQ(list.rows[2].size, 1000u);
        EXPECT_EQ(list.rows[3].downloaded, 0u);
        ASSERT_EQ(list.queues.size(), 1u);
        // In a file without a version a queue limit of 1 becomes 4. With the version present the
        // same 1 is taken as it is.
        EXPECT_EQ(list.queues[0].files_at_once, old ? 4u : 1u) << old;
    }
}

// An older build told a row fetching its .torrent by its log's last line
// alone, in the language chosen then: loaded, that row is fetching by its
// field; any other row is left as it was.
TEST_F(ListLoading, ARowAnOlderBuildLeftFetchingItsTorrentIsFetchingByItsField) {
    struct Case {
        const char* row;
        std::vector<std::string> lines;
        Status status;
        bool torrent;
        bool fetching;
    };
    // Only the last log line counts, in either language, so a row whose log went on is left alone.
    // A row that already has its torrent, or one that ended in Error, is not fetching whatever its
    // last line says. The Persian line carries a left-to-right mark before ".torrent", and the
    // match has to include it.
    const std::vector<Case> cases{
        {"its last line in English", {"Added", "Fetching the .torrent file"}, Status::Stopped, false, true},
        {"its last line in Persian", {"Fetching the .torrent file", "در حال گرفتن فایل \u200e.torrent"}, Status::Stopped,
         false, true},
        {"fetched since", {"Fetching the .torrent file", "Stopped"}, Status::Stopped, false, false},
        {"a torrent's row", {"Fetching the .torrent file"}, Status::Stopped, true, false},
        {"ended in Error", {"Fetching the .torrent file"}, Status::Error, false, false},
    };
    std::vector<Item> rows;
    for (const Case& c : cases) {
        // The argument is worked out before the new element is added, so the ids run from 1. The
        // reference is used within this turn only, since the next emplace_back may move the rows.
        Item& made = rows.emplace_back(row(rows.size() + 1, "https://files.example/a.torrent"));
        for (const std::string& line : c.lines) made.log.push_back({0, line});
        made.status = c.status;
        if (c.torrent) {
            TorrentSpec kept;
            kept.hash = std::string(40, 'a');
            kept.folder = "/downloads";
            made.torrent = kept;
        }
    }
    write_file(path, text_of(rows));
    const LoadedList list = load_from(path);
    ASSERT_EQ(list.rows.size(), cases.size());
    for (std::size_t at = 0; at < cases.size(); ++at) {
        EXPECT_EQ(list.rows[at].torrent_fetch.has_value(), cases[at].fetching) << cases[at].row;
    }
}

// The sidecar and the partial file are written under their former names. Loading has to rename
// both before it reads the progress, here 4 of 9 bytes, or the download would start from nothing.
TEST_F(ListLoading, LegacySidecarIsRenamedAndRead) {
    Item r = row(1);
    r.dest = folder.path() / "old.bin";
    engine::ResumeState sidecar;
    sidecar.url = sidecar.final_url = r.url.text();
    sidecar.size = 9;
    sidecar.segments = {{0, 4, 9}};
    ASSERT_TRUE(sidecar.save(fs::path(r.dest.string() + ".tavren.json")));
    write_file(r.dest.string() + ".tavren.part", "1234");
    write_file(path, text_of(std::vector{r}));
    LoadedList list = load_from(path);
    EXPECT_TRUE(fs::exists(engine::state_path(r.dest)));
    EXPECT_TRUE(fs::exists(engine::part_path(r.dest)));
    EXPECT_EQ(list.rows.at(0).downloaded, 4u);
}

TEST_F(ListLoading, AddressLoginBecomesTheRowsLogin) {
    // Earlier versions wrote the address as given.
    write_file(path, replaced(text_of(std::vector{row(1, "ftp://anna@files.example/a.zip")}), "anna@", "anna:secret@"));
    LoadedList list = load_from(path);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].own_login, (RowLogin{"anna", "secret"}));
    // The save moves the password out of the list file. The name stays in the address, so only
    // "secret" must be gone.
    save_and_wait(path, list);
    EXPECT_EQ(read_file(path).find("secret"), std::string::npos);
    EXPECT_NE(read_file(path).find("ftp://anna@files.example/a.zip"), std::string::npos);
}

TEST_F(ListLoading, RowOfUnknownStatusSurvivesLoadAndSave) {
    const std::string text = text_of(std::vector{row(1), row(2), row(3)});
    const std::string damaged = [&] {
        std::string t = text;
        // Searching from the id of row 2 damages the middle row, so its place between two good
        // rows can be checked after the save.
        const auto second = t.find(R"("status": "Queued")", t.find(R"("id": 2,)"));
        t.replace(second, std::string_view(R"("status": "Queued")").size(), R"("status": "Seeding")");
        return t;
    }();
    write_file(path, damaged);
    LoadedList list = load_from(path);
    ASSERT_EQ(list.rows.size(), 2u);
    ASSERT_TRUE(list.report);
    EXPECT_NE(list.report->find("1 row is kept"), std::string::npos) << *list.report;
    EXPECT_NE(list.report->find("line "), std::string::npos) << *list.report;
    const auto copies = corrupt_copies();
    ASSERT_EQ(copies.size(), 1u);
    // The copy is the damaged file byte for byte, made before any save can change it.
    EXPECT_EQ(read_file(copies[0]), damaged);

    // A new row makes the saved list differ from the loaded one, so the kept row has to hold its
    // place in a file that was really written anew.
    list.rows.push_back(row(4));
    save_and_wait(path, list);
    const std::string saved = read_file(path);
    const auto kept_start = damaged.find(R"("id": 2,)");
    // Cuts row 2 out of the file: from the last "{" before its id to the closing brace at an
    // indent of four. The 6 is the length of the searched end (a line break, four spaces and the
    // brace), so the brace is included.
    const std::string kept_row = damaged.substr(damaged.rfind('{', kept_start), damaged.find("\n    }", kept_start) + 6 - damaged.rfind('{', kept_start));
    EXPECT_NE(saved.find(kept_row), std::string::npos);
    EXPECT_LT(saved.find(R"("id": 1,)"), saved.find(kept_row));
    EXPECT_LT(saved.find(kept_row), saved.find(R"("id": 3,)"));
}

// The main file and the newest backup are both cut short, so the next one in age is used. The
// oldest has more rows, but age decides and not size.
TEST_F(ListLoading, DamagedFileIsSetAsideAndTheNewestGoodBackupLoads) {
    write_file(path, text_of(std::vector{row(1), row(2)}).substr(0, 100));
    write_file(last_backup_path(path), "{\"next_id\": ");
    write_file(backup_path(path, 1), text_of(std::vector{row(7)}));
    write_file(backup_path(path, 2), text_of(std::vector{row(8), row(9)}));
    LoadedList list = load_from(path);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].id, 7u);
    // A file that gives no list at all is moved aside, not copied: its name is free afterwards and
    // the content lives on as the corrupt copy.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(corrupt_copies().size(), 1u);
    ASSERT_TRUE(list.report);
    EXPECT_NE(list.report->find("downloads.json.1.bak"), std::string::npos) << *list.report;
}

TEST_F(ListLoading, RefusedSettingsAndQueuesComeFromTheNewestBackupThatHoldsThem) {
    const std::string good = text_of({}, std::vector{Queue::create("From the backup", false)});
    // Settings and queues are refused together: "x" is no object and 0 is no true or false. The
    // main file still reads as a list, so only these two parts are replaced.
    write_file(path, replaced(replaced(good, R"("settings": {})", R"("settings": "x")"), R"("sync": false)", R"("sync": 0)"));
    write_file(last_backup_path(path), replaced(good, R"("settings": {})", R"("settings": {"language": "de"})"));
    write_file(backup_path(path, 1), replaced(good, R"("settings": {})", R"("settings": {"language": "fa"})"));
    LoadedList list = load_from(path);
    // Both backups hold readable settings, and "de" shows that the newer one was taken and not the
    // "fa" of the older.
    EXPECT_EQ(list.settings.language, "de");
    ASSERT_EQ(list.queues.size(), 1u);
    EXPECT_EQ(list.queues[0].name, "From the backup");
    ASSERT_TRUE(list.report);
    EXPECT_NE(list.report->find("the settings come from downloads.json.bak"), std::string::npos) << *list.report;
}

// The notices of a damaged list, in Persian: each of their English parts
// (asserted in the English notice first) has its translation.
TEST_F(ListLoading, TheLoadsNoticesReadInPersian) {
    const std::string good = text_of(std::vector{row(1)}, std::vector{Queue::create("Main", false)});
    // Damages the settings and the queues at once, so that one notice has to carry the sentences
    // of both.
    const std::string bad_members =
        replaced(replaced(good, R"("settings": {})", R"("settings": "x")"), R"("sync": false)", R"("sync": 0)");
    struct Case {
        const char* damage;
        std::string file;
        std::optional<std::string> backup;
        std::vector<std::string> english;  // parts of the English notice
    };
    const std::vector<Case> cases{
        {"no list, a backup", good.substr(0, 80), good,
         {"could not be read", "it is kept as", "the list comes from"}},
        {"no list, no backup", "downloads", std::nullopt, {"could not be read", "the list starts empty"}},
        {"refused members, a backup", bad_members, good,
         {"has parts this version cannot read", "a copy is kept as", "the settings come from",
          "the queues come from"}},
        {"refused members, no backup", bad_members, std::nullopt,
         {"the settings are the defaults", "the queues are the defaults"}},
        {"a refused row", replaced(good, R"("status": "Queued")", R"("status": "Paused")"), std::nullopt,
         {"1 row is kept as it stands"}},
        {"a refused setting", replaced(good, R"("settings": {})", R"("settings": {"language": 5})"), good,
         {"settings replaced: language (wrong type at", "their values come from"}},
        {"a refused setting, no backup", replaced(good, R"("settings": {})", R"("settings": {"language": 5})"),
         std::nullopt, {"their defaults are taken"}},
    };
    // Loads the same damage under a language and returns the notice. Each language and case has
    // its own folder, as a load leaves corrupt copies that would mix with the next. The language
    // holds for the whole process, so it is set back to English before returning.
    const auto report_in = [&](const Case& c, const char* language) {
        i18n::set_ui_language(language);
        const fs::path place = folder.path() / language / c.damage;
        fs::create_directories(place);
        write_file(place / "downloads.json", c.file);
        if (c.backup) write_file(last_backup_path(place / "downloads.json"), *c.backup);
        auto report = load_from(place / "downloads.json").report;
        i18n::set_ui_language("en");
        return report.value_or("");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const std::string english = report_in(c, "en");
        const std::string persian = report_in(c, "fa");
        EXPECT_TRUE(i18n::has_rtl_letters(persian)) << persian;
        for (const std::string& part : c.english) {
            // Each part is first found in the English notice. Without that, a reworded English
            // sentence would make the Persian check below pass without testing anything.
            EXPECT_NE(english.find(part), std::string::npos) << english;
            EXPECT_EQ(persian.find(part), std::string::npos) << part << " in " << persian;
        }
    }
    // What the rows that arrive after the window set aside.
    i18n::set_ui_language("fa");
    // The rows that arrive later have a notice function of their own, so their wording is checked
    // apart from the loader's. No copy is given, so the sentence about a missing copy appears too.
    const std::string arrived = arrival_report("downloads.json", "x", 1, 2, std::nullopt).value_or("");
    i18n::set_ui_language("en");
    EXPECT_TRUE(i18n::has_rtl_letters(arrived)) << arrived;
    for (const std::string part : {"kept as it stands", "no JSON", "left out", "no copy of it could be kept"}) {
        EXPECT_EQ(arrived.find(part), std::string::npos) << part << " in " << arrived;
    }
}

TEST_F(ListLoading, UnreadableFileIsNeverWrittenOver) {
    // A folder in the list's place exists but cannot be read as a file. This differs from a
    // damaged list: nothing is known of its content, so it is neither set aside nor replaced.
    fs::create_directory(path);
    write_file(last_backup_path(path), text_of(std::vector{row(5)}));
    LoadedList list = load_from(path);
    // The row of the backup is shown all the same; it is only the saving that is refused.
    ASSERT_EQ(list.rows.size(), 1u);
    auto saver = direct_saver();
    auto saved = save_to(*saver, path, list.next_id, list.rows, {}, std::nullopt, list.settings, {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, "the download list could not be read at start; not overwriting it");
    EXPECT_TRUE(fs::is_directory(path));
}

// Without a path the failure comes straight from save_to as its return value, so the caller need
// not wait for a write's outcome.
TEST_F(ListLoading, NoDataFolderIsAFailure) {
    auto saver = direct_saver();
    auto saved = save_to(*saver, std::nullopt, 1, {}, {}, std::nullopt, Settings{}, {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, "Harvel has no data folder");
}

TEST_F(ListLoading, LeftoverTemporaryFilesOfDeadProcessesGo) {
    pid_t child = ::fork();
    // The child leaves by _exit, so none of the test program's exit handlers run in it. The wait
    // that follows reaps it; a child not waited for still occupies its process id and would look
    // alive.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The number in a temporary file's name is the id of the process that made it. Only files of
    // this list or its backup whose process is gone may be removed.
    const fs::path dead = folder.path() / (".downloads.json." + std::to_string(child) + "-3.weft_tmp");
    const fs::path dead_backup = folder.path() / (".downloads.json.bak." + std::to_string(child) + "-4.weft_tmp");
    // The parent process is running, so its file might be in the middle of a write and has to
    // stay.
    const fs::path alive = folder.path() / (".downloads.json." + std::to_string(::getppid()) + "-1.weft_tmp");
    // The process is dead, but the file belongs to another list's name, so this load leaves it
    // alone.
    const fs::path unrelated = folder.path() / (".other.json." + std::to_string(child) + "-1.weft_tmp");
    for (const auto& p : {dead, dead_backup, alive, unrelated}) write_file(p, "{");
    load_from(path);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(dead_backup));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(ListLoading, RepeatedIdsGetFreshOnesAndTheNextIdPassesEveryId) {
    std::vector rows{row(1), row(1), row(3), row(3), row(2)};
    write_file(path, text_of(rows, {}, 1));
    const LoadedList list = load_from(path);
    std::vector<std::uint64_t> ids;
    for (const Item& r : list.rows) ids.push_back(r.id);
    // Fresh ids start past the highest id of the whole list, which is 3, so the second 1 becomes 4
    // and the second 3 becomes 5. Taking the stored next id 1, or a 2 that seems free, would clash
    // with a row further on.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 4, 3, 5, 2}));
    EXPECT_EQ(list.next_id, 6u);
    // The rows keep their order and the later of a pair is the one renamed.
    EXPECT_EQ(list.rows[1].dest, rows[1].dest);
}

TEST_F(ListLoading, SettingsAloneComeFromTheFirstFileThatHoldsThem) {
    // This file is no list and its settings are refused, so the search goes on to the backup.
    // There "items" is a number, which does not matter, as only the settings are wanted.
    write_file(path, "{\"settings\": 3}");
    write_file(last_backup_path(path), R"({"settings": {"language": "fa"}, "items": 5})");
    EXPECT_EQ(load_settings_from(path)->language, "fa");
    write_file(path, R"({"next_id": 1})");
    // A file without a settings member counts as one with default settings. The search ends there
    // and does not take the backup's "fa".
    EXPECT_EQ(load_settings_from(path), Settings::defaults());
    // After the rows, which are passed over unread.
    write_file(path, R"({"items": [{"id": 1, "url": "]}"}, {"id": 2}], "settings": {"language": "de"}})");
    EXPECT_EQ(load_settings_from(path)->language, "de");
    // No file at all gives no value, which is different from a file that gives the defaults.
    EXPECT_EQ(load_settings_from(folder.path() / "none.json"), std::nullopt);
}

// A list the writer laid out has its rows passed over from the file's end,
// unscanned past the first: a damaged row there does not hide the settings.
// Any other layout is scanned through, where such a row hides them.
TEST_F(ListLoading, SettingsAloneReadPastTheRowsOfEitherLayout) {
    Settings settings = Settings::defaults();
    settings.language = "fa";
    const std::vector rows{row(1), row(2), row(3)};
    // Not made by text_of, which would empty the settings this test has to find.
    const std::string written = list_text(10, rows, {}, std::nullopt, settings, {}).value_or("");
    // The "]}" stands inside a string, so a scan that counted brackets without regard to strings
    // would take it for the end of the rows.
    const std::string compact =
        R"({"items":[{"id":1,"url":"https://files.example/a.zip"},{"id":2,"url":"]}"},{"id":3}],)"
        R"("columns":[],"settings":{"language":"fa"}})";
    struct Case {
        const char* layout;
        std::string text;
        std::optional<std::string> language;
    };
    // In the writer's layout the unclosed bracket is not met on the way from the end. The one-row
    // list checks that the first row can also be the last. In the compact layout the same damage
    // leaves no settings, and there is no backup here to supply them.
    const std::vector<Case> cases{
        {"the writer's", written, "fa"},
        {"the writer's, one row", list_text(10, std::span(rows).first(1), {}, std::nullopt, settings, {}).value_or(""),
         "fa"},
        {"the writer's, a middle row's bracket unclosed", replaced(written, "\"id\": 2,", "\"id\": [2,"), "fa"},
        {"compact", compact, "fa"},
        {"compact, a middle row's bracket unclosed", replaced(compact, "\"id\":2,", "\"id\":[2,"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        write_file(path, c.text);
        const auto read = load_settings_from(path);
        EXPECT_EQ(read ? std::optional(read->language) : std::nullopt, c.language);
    }
}

// ---- The writer's backups

class ListBackups : public ListLoading {
protected:
    // Makes the renewed backup look `age` old. The file has to exist already, and nothing may
    // write to it before the save under test, or its time would be the present again.
    void age_renewed_backup(std::chrono::seconds age) {
        // Set to the nanosecond: a time cut to whole seconds would make the
        // backup up to a second older than `age`.
        const auto when = std::chrono::system_clock::now() - age;
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
        // utimensat takes whole seconds and the nanoseconds left over: 1.5 s becomes 1 and
        // 500000000.
        const timespec time{static_cast<time_t>(since / 1'000'000'000), static_cast<long>(since % 1'000'000'000)};
        timespec times[2] = {time, time};
        ASSERT_EQ(::utimensat(AT_FDCWD, backup_path(path, 1).c_str(), times, 0), 0);
    }
};

TEST_F(ListBackups, RenewalOfTheTenMinuteBackup) {
    struct Case {
        std::chrono::seconds age;
        bool same_content;
        bool renewed;
    };
    // Ten minutes are 600 seconds, and the limit itself already counts as due. Identical content
    // is not renewed, since that would push out an older state for nothing. A time in the future
    // is renewed even then, otherwise a clock set back could hold up renewal for a long while.
    const std::vector<Case> cases{
        {std::chrono::seconds(599), false, false},
        {std::chrono::seconds(600), false, true},
        {std::chrono::seconds(600), true, false},
        {std::chrono::seconds(-60), true, true},  // a time in the future
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove(entry.path());
        const std::string previous = text_of(std::vector{row(1)});
        write_file(path, previous);
        write_file(backup_path(path, 1), c.same_content ? previous : text_of(std::vector{row(2)}));
        write_file(backup_path(path, 2), "older");
        age_renewed_backup(c.age);
        ASSERT_TRUE(write_list(path, text_of(std::vector{row(1), row(3)})));
        // The last backup is replaced at each of these saves; the ten-minute rule concerns the
        // numbered ones only.
        EXPECT_EQ(read_file(last_backup_path(path)), previous);
        // Renewal shows in both files: the former first backup moves to the second place and the
        // previous list takes the first. With identical content the first comparison holds anyway,
        // so it is "older" having gone that decides.
        EXPECT_EQ(read_file(backup_path(path, 1)) == previous && read_file(backup_path(path, 2)) != "older", c.renewed)
            << c.age.count();
        if (!c.renewed) {
            EXPECT_EQ(read_file(backup_path(path, 2)), "older") << c.age.count();
        }
    }
}

// The list being replaced is not a list, so it must not become a backup and push a good one out.
// The save itself still succeeds, and no second backup appears.
TEST_F(ListBackups, PreviousFileThatIsNoListLeavesEveryBackup) {
    write_file(path, "{broken");
    write_file(last_backup_path(path), "zero");
    write_file(backup_path(path, 1), "one");
    ASSERT_TRUE(write_list(path, text_of({})));
    EXPECT_EQ(read_file(last_backup_path(path)), "zero");
    EXPECT_EQ(read_file(backup_path(path, 1)), "one");
    EXPECT_FALSE(fs::exists(backup_path(path, 2)));
}

// The file read as a list at the start is trusted as one only while it
// stands as it was read: one replaced or written over since is read again.
TEST_F(ListBackups, TheListReadAtTheStartIsKeptAsABackupUnlessItChangedSince) {
    struct Case {
        const char* change;
        std::function<void()> make;
        bool kept;
    };
    const std::string loaded = text_of(std::vector{row(1)});
    const std::vector<Case> cases{
        {"none", [] {}, true},
        {"replaced by no list", [&] { write_file(path, "{broken"); }, false},
        {"written over in place",
         [&] {
             // Opening for both reading and writing does not cut the file. It stays the same file
             // with the same length and only its first bytes change, so neither identity nor size
             // can give the change away.
             std::ofstream over(path, std::ios::in | std::ios::out | std::ios::binary);
             over << "{broken";
         },
         false},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove(entry.path());
        write_file(path, loaded);
        write_file(last_backup_path(path), "zero");
        // This load is what records the file as a known list. Without it the save would have no
        // earlier reading to rely on, and the cases would not test that shortcut.
        ASSERT_EQ(load_from(path).rows.size(), 1u) << c.change;
        c.make();
        ASSERT_TRUE(write_list(path, text_of(std::vector{row(1), row(2)}))) << c.change;
        // "zero" still standing means that the previous file was not taken as a backup, which is
        // right exactly when it was changed after the load.
        EXPECT_EQ(read_file(last_backup_path(path)) == "zero", !c.kept) << c.change;
        if (c.kept) {
            EXPECT_EQ(read_file(last_backup_path(path)), loaded);
        }
    }
}

TEST_F(ListBackups, BackupsAreTheFormerFilesThemselvesAndTheListIsPrivate) {
    ASSERT_TRUE(write_list(path, text_of(std::vector{row(1)})));
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    // Mode 0600 lets only the owner read and write the list, whatever the process's umask is.
    EXPECT_EQ(first.st_mode & 0777, 0600u);
    ASSERT_TRUE(write_list(path, text_of(std::vector{row(1), row(2)})));
    struct stat backup {};
    ASSERT_EQ(::stat(last_backup_path(path).c_str(), &backup), 0);
    // The same inode number shows that the backup is the old list file itself under another name,
    // not a copy. No second set of bytes is written, and the backup keeps the private mode.
    EXPECT_EQ(backup.st_ino, first.st_ino);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().string().ends_with(".weft_tmp")) << entry.path();
    }
}

// The system's file operations, named in `steps` as they run; writes fail
// while `full` is set, and flushing a folder while `folder_fails` is.
class FillingFs final : public i18n::SystemFs {
public:
    bool full = false;
    bool folder_fails = false;
    std::vector<std::string> steps;

    std::expected<std::size_t, i18n::IoError> write(int handle, std::string_view bytes) override {
        // Fails as a full disk does, before any byte reaches the file. The write is not noted in
        // `steps`, so the expected lists hold only flushes and renames.
        if (full) return std::unexpected(i18n::IoError::from_errno(ENOSPC));
        return SystemFs::write(handle, bytes);
    }
    i18n::SaveResult sync_all(int handle) override {
        steps.push_back("flush the file");
        return SystemFs::sync_all(handle);
    }
    i18n::SaveResult rename(const fs::path& from, const fs::path& to) override {
        // Noted before the call, so a step that fails is in the list as well.
        steps.push_back("rename to " + to.filename().string());
        return SystemFs::rename(from, to);
    }
    i18n::SaveResult sync_dir(const fs::path& folder) override {
        steps.push_back("flush " + folder.string());
        if (folder_fails) return std::unexpected(i18n::IoError::from_errno(EIO));
        return SystemFs::sync_dir(folder);
    }
};

TEST_F(ListBackups, TheListCountsAsSavedOnlyOnceItsFolderIsFlushed) {
    // This variable has the same name as the namespace alias. A name before :: is looked up among
    // namespaces and types only, so fs::path and its like still work here.
    FillingFs fs;
    const WriteSeams seams{.pause = {}, .fs = &fs};
    ASSERT_TRUE(write_list(path, i18n::whole_content(text_of(std::vector{row(1)})), seams));
    // The order matters. The file is flushed before the rename, so a crash cannot leave the list's
    // name on bytes that did not reach the disk; the folder is flushed last, because the rename
    // itself is lost until that is done.
    EXPECT_EQ(fs.steps, (std::vector<std::string>{"flush the file", "rename to downloads.json",
                                                  "flush " + folder.path().string()}));
    // The rename has already happened when this flush fails. The new list may be in place, yet the
    // save is reported as failed, since it might not survive a loss of power.
    fs.folder_fails = true;
    auto written = write_list(path, i18n::whole_content(text_of(std::vector{row(2)})), seams);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().text.find("could not be flushed to the disk"), std::string::npos) << written.error().text;
}

TEST_F(ListBackups, ASaveAfterAFailedOneLeavesNoTemporaryLink) {
    FillingFs fs;
    const WriteSeams seams{.pause = {}, .fs = &fs};
    ASSERT_TRUE(write_list(path, i18n::whole_content(text_of(std::vector{row(1)})), seams));
    ASSERT_TRUE(write_list(path, i18n::whole_content(text_of(std::vector{row(1), row(2)})), seams));
    fs.full = true;
    ASSERT_FALSE(write_list(path, i18n::whole_content(text_of(std::vector{row(3)})), seams));
    // The backup is already the list file itself: linking it again changes nothing.
    ASSERT_FALSE(write_list(path, i18n::whole_content(text_of(std::vector{row(4)})), seams));
    fs.full = false;
    ASSERT_TRUE(write_list(path, i18n::whole_content(text_of(std::vector{row(5)})), seams));
    // When two names are links to the same file, POSIX rename does nothing, reports success and
    // leaves both names. A backup linked under a temporary name and then renamed would leave that
    // name behind after the second failure, unless it is removed separately.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().string().ends_with(".weft_tmp")) << entry.path();
    }
}

TEST_F(ListBackups, ALinkedListFileIsWrittenThroughAndStaysALink) {
    const fs::path kept = folder.path() / "elsewhere";
    fs::create_directories(kept);
    write_file(kept / "list.json", text_of(std::vector{row(1)}));
    // The target is relative, so it has to be resolved from the folder of the link and not from
    // the process's working folder.
    fs::create_symlink("elsewhere/list.json", path);
    const std::string text = text_of(std::vector{row(1), row(2)});
    ASSERT_TRUE(write_list(path, text));
    // symlink_status looks at the link itself. A rename straight onto `path` would have put a
    // plain file here and cut the connection to the real one.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
    EXPECT_EQ(fs::read_symlink(path), "elsewhere/list.json");
    EXPECT_EQ(read_file(kept / "list.json"), text);
    EXPECT_EQ(load_from(path).rows.size(), 2u);

    // A link to nowhere is not replaced, and the failure says why.
    fs::remove(path);
    fs::create_symlink("gone/list.json", path);
    auto written = write_list(path, text);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().text.find("symbolic link"), std::string::npos) << written.error().text;
    EXPECT_EQ(fs::read_symlink(path), "gone/list.json");
}

TEST_F(ListBackups, UnsavedRowsStandBesideTheListAsAListOfTheirOwn) {
    const std::vector rows{row(1), row(7)};
    // The kept text has an id but lacks what a row needs, so reading the file refuses it again and
    // it must end up among the kept rows once more.
    const KeptRow kept{1, R"({"id": 5, "future": true})"};
    auto written = write_unsaved_rows(path, 9, rows, std::vector{kept});
    ASSERT_TRUE(written) << written.error().text;
    EXPECT_EQ(written->parent_path(), folder.path());
    EXPECT_TRUE(std::regex_match(written->filename().string(), std::regex(R"(downloads\.unsaved-[0-9]+\.json)")))
        << *written;
    struct stat info {};
    ASSERT_EQ(::stat(written->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file reads by the same function as the main list, which is what lets its rows be brought
    // back later.
    auto read = read_list_parts(read_file(*written));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->list.next_id, 9u);
    ASSERT_EQ(read->list.rows.size(), 2u);
    EXPECT_EQ(read->list.rows[1].id, 7u);
    EXPECT_EQ(read->list.rows[1].dest, rows[1].dest);
    EXPECT_EQ(read->list.kept_rows.size(), 1u);
}

// Rows brought back meet rows of the run that brings them: the same
// download takes its copy's place, another download keeps its row and the
// copy comes under a fresh id.
TEST(UnsavedRowsMerge, NoRowIsReplacedByAnother) {
    std::vector rows{row(1, "https://files.example/a.zip"), row(2, "https://files.example/b.zip")};
    rows[0].file_name = "held";
    std::uint64_t next_id = 3;
    // Three situations in one: id 1 with the same address is the same download, id 2 with another
    // address is a clash, and id 5 is free.
    UnsavedRows brought{3, {row(1, "https://files.example/a.zip"), row(2, "https://files.example/other.zip"),
                            row(5, "https://files.example/c.zip")}};
    brought.rows[0].file_name = "from the file";
    // All three brought rows are counted, whether they replaced a row, took a fresh id or kept
    // their own.
    EXPECT_EQ(merge_unsaved_rows(rows, next_id, std::move(brought)), 3u);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].file_name, "from the file");
    EXPECT_EQ(rows[1].url.text(), "https://files.example/b.zip");
    EXPECT_EQ(rows[2].url.text(), "https://files.example/other.zip");
    // The next id 3 is free among the held rows, but 5 is still to come from the file. The
    // clashing row therefore takes 6, and the next id ends at 7.
    EXPECT_EQ(rows[2].id, 6u) << "past every id of both";
    EXPECT_EQ(rows[3].id, 5u);
    EXPECT_EQ(next_id, 7u);
    std::set<std::uint64_t> ids;
    for (const Item& held : rows) ids.insert(held.id);
    EXPECT_EQ(ids.size(), rows.size());
}

// A row added after a start must not take an id that a file of unsaved rows
// or a backup gives to another row.
TEST_F(ListBackups, TheIdsStartPastEveryIdOfTheFilesBeside) {
    write_file(path, text_of(std::vector{row(1)}, {}, 2));
    write_file(last_backup_path(path), text_of(std::vector{row(1)}, {}, 40));
    ASSERT_TRUE(write_unsaved_rows(path, 9, std::vector{row(1), row(12)}, {}));
    // The list says 2 and the unsaved rows lead to 13, but the backup's next id of 40 is the
    // highest and wins.
    EXPECT_EQ(load_from(path).next_id, 40u);
    fs::remove(last_backup_path(path));
    // With the backup gone the unsaved rows decide. Their stored next id is 9, but they hold row
    // 12, so the next id is 13.
    EXPECT_EQ(load_from(path).next_id, 13u);
}

// A file named as unsaved rows that is not a list, or whose name no run
// gives, is named once and moved aside; the start goes on.
TEST_F(ListBackups, AStrayOrDamagedFileOfUnsavedRowsIsSetAside) {
    write_file(path, text_of(std::vector{row(1)}));
    const fs::path damaged = unsaved_rows_path(path, 1000);
    write_file(damaged, "not a list");
    // The number has 20 digits and is above 18446744073709551615, the largest that 64 bits hold.
    // The content is a good list, so here it is the name alone that has to be refused without a
    // conversion error ending the start.
    const fs::path stray = folder.path() / "downloads.unsaved-99999999999999999999.json";
    write_file(stray, text_of(std::vector{row(3)}));
    LoadedList list;
    ASSERT_NO_THROW(list = load_from(path));
    EXPECT_EQ(list.rows.size(), 1u);
    ASSERT_EQ(list.unsaved.size(), 2u);
    for (const auto& file : list.unsaved) {
        // No rows are given for either file, and `path` already names the place it was moved to.
        EXPECT_FALSE(file.rows.has_value());
        EXPECT_TRUE(fs::exists(file.path)) << file.path;
        EXPECT_TRUE(file.path.filename().string().find(".set-aside-") != std::string::npos) << file.path;
    }
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_FALSE(fs::exists(stray));
    // The new names no longer match those of unsaved rows, so a second start does not report the
    // same files again.
    EXPECT_TRUE(load_from(path).unsaved.empty());
}

TEST_F(ListBackups, AfterAStartWithoutAnyListTheOlderBackupsStay) {
    write_file(path, "not a list");
    write_file(backup_path(path, 1), "one");
    write_file(backup_path(path, 2), "two");
    // An hour is well past the ten minutes, so by age alone the second save below would renew the
    // first backup and push "two" out.
    age_renewed_backup(std::chrono::seconds(3600));
    LoadedList list = load_from(path);
    EXPECT_TRUE(list.rows.empty());
    ASSERT_TRUE(write_list(path, text_of(std::vector{row(1)})));
    ASSERT_TRUE(write_list(path, text_of(std::vector{row(1), row(2)})));
    EXPECT_EQ(read_file(backup_path(path, 1)), "one");
    // None of the files could be read at the start, so the list began empty. The old files may be
    // all that is left of the user's rows, and saves of a nearly empty list must not replace them.
    EXPECT_EQ(read_file(backup_path(path, 2)), "two");
}

TEST(ListWriterFullDisk, FailedWriteKeepsTheOldFile) {
    // A disk of 256 KiB holds the list of one row but not that of a thousand. Where such a disk
    // cannot be mounted the test is skipped, not failed.
    auto disk = testing::TinyDisk::mount(256 * 1024);
    if (!disk) GTEST_SKIP() << disk.error();
    const fs::path path = disk->path() / "downloads.json";
    const std::string old = text_of(std::vector{row(1)});
    ASSERT_TRUE(write_list(path, old));
    std::vector<Item> many;
    for (std::uint64_t id = 1; id <= 1000; ++id) many.push_back(row(id));
    auto written = write_list(path, text_of(many));
    ASSERT_FALSE(written);
    // Comparing the position with 0 checks that the message begins with these words, not merely
    // that it contains them.
    EXPECT_EQ(written.error().text.find("cannot save " + path.string() + ": the disk is full ("), 0u) << written.error().text;
    EXPECT_TRUE(written.error().text.ends_with("; the original file was not changed")) << written.error().text;
    EXPECT_EQ(read_file(path), old);
}

// ---- The saver

// A write that holds until the test lets it go, and counts.
struct HeldWrites {
    // Guards the fields below, which the saver's thread and the test both use.
    std::mutex lock;
    std::condition_variable changed;
    bool hold = true;
    bool entered = false;
    std::vector<std::string> written;

    // The returned function holds a pointer to this object, so the object must outlive the saver.
    // The tests declare it first, and it is therefore destroyed last.
    WriteFunction function() {
        return [this](const fs::path&, const i18n::SaveContent& content) -> std::expected<void, i18n::IoError> {
            // The content comes in parts through a callback. They are joined before the lock is
            // taken, so one write counts as one entry in `written`.
            std::string bytes;
            (void)content([&bytes](std::string_view part) {
                bytes += part;
                return i18n::SaveResult{};
            });
            std::unique_lock guard(lock);
            entered = true;
            changed.notify_all();
            // The condition is checked again after each wake-up, so the notice meant for
            // wait_entered, or a spurious one, does not let the write go.
            changed.wait(guard, [this] { return !hold; });
            written.emplace_back(bytes);
            // The text "fail" stands for a full disk. It is recorded first, so a failed write also
            // shows up in `written`.
            if (bytes == "fail") return std::unexpected(i18n::IoError::from_errno(ENOSPC));
            return {};
        };
    }
    // `entered` is not set back, so this waits for the first write only.
    void wait_entered() {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return entered; });
    }
    // Opens the gate for good: later writes pass without stopping.
    void release() {
        std::lock_guard guard(lock);
        hold = false;
        changed.notify_all();
    }
};

TEST(ListSaver, SubmitsDuringAWriteCollapseIntoOneWriteOfTheNewest) {
    HeldWrites writes;
    auto saver = Saver::spawn("list saver", writes.function());
    saver->submit("/x/downloads.json", "first");
    // Makes sure that "first" is being written before the burst begins. Otherwise a newer text
    // could replace it while it waited, and only one write would be seen.
    writes.wait_entered();
    for (int n = 1; n <= 10; ++n) saver->submit("/x/downloads.json", "burst " + std::to_string(n));
    // The deadline has been reached already and a write is held, so the answer is no, without
    // blocking the test.
    EXPECT_FALSE(saver->wait_idle(std::chrono::steady_clock::now()));
    writes.release();
    EXPECT_TRUE(saver->wait_idle());
    // Of the ten requests only the last is written, as each one replaced the request still waiting
    // before it.
    EXPECT_EQ(writes.written, (std::vector<std::string>{"first", "burst 10"}));
    EXPECT_TRUE(saver->wait_idle(std::chrono::steady_clock::time_point{})) << "idle: at once, whatever the deadline";
    EXPECT_EQ(saver->take_outcome().kind, SaveOutcome::Kind::Written);
    // Taking the outcome uses it up, so a second call finds nothing new.
    EXPECT_EQ(saver->take_outcome().kind, SaveOutcome::Kind::NothingNew);
}

TEST(ListSaver, ItsThreadEndsWhenIdleAndTheNextRequestStartsItAgain) {
    std::mutex lock;
    std::vector<std::string> written;
    // The last argument is the idle time after which the thread ends, short here so the test need
    // not wait long.
    auto saver = Saver::spawn(
        "list saver",
        [&](const fs::path&, const i18n::SaveContent& content) -> std::expected<void, i18n::IoError> {
            std::string bytes;
            (void)content([&bytes](std::string_view part) {
                bytes += part;
                return i18n::SaveResult{};
            });
            std::lock_guard guard(lock);
            written.push_back(bytes);
            return {};
        },
        std::chrono::milliseconds(20));
    EXPECT_FALSE(saver->has_thread()) << "no thread before the first request";
    for (const char* bytes : {"first", "second"}) {
        saver->submit("/x/downloads.json", bytes);
        EXPECT_TRUE(saver->wait_idle());
        // The end of the thread cannot be awaited directly, so it is polled. Thirty seconds is
        // only the limit for a slow machine; the loop normally ends soon after the 20 ms.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (saver->has_thread() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(saver->has_thread()) << bytes;
    }
    std::lock_guard guard(lock);
    EXPECT_EQ(written, (std::vector<std::string>{"first", "second"}));
}

TEST(ListSaver, WaitsAreToldByTheWriteThatHoldsThem) {
    HeldWrites writes;
    auto saver = Saver::spawn("list saver", writes.function());
    std::mutex lock;
    std::vector<std::string> told;
    // Builds the list of callbacks for one request. The name is captured by copy, because the
    // callback runs long after this call has returned; the lock and `told` are captured by
    // reference.
    const auto done = [&](std::string name) {
        return std::vector<SaveDone>{[&, name](const SaveOutcome& outcome) {
            std::lock_guard guard(lock);
            told.push_back(name + (outcome.kind == SaveOutcome::Kind::Written ? " written" : " failed"));
        }};
    };
    saver->submit("/x/downloads.json", i18n::whole_content("first"), done("a"));
    writes.wait_entered();
    saver->submit("/x/downloads.json", i18n::whole_content("second"), done("b"));
    saver->submit("/x/downloads.json", i18n::whole_content("fail"), done("c"));
    {
        // The block ends the lock before the write is let go. The callbacks take the same lock, so
        // holding it through wait_idle would leave both sides waiting.
        std::lock_guard guard(lock);
        EXPECT_TRUE(told.empty());
    }
    writes.release();
    ASSERT_TRUE(saver->wait_idle());
    EXPECT_EQ(writes.written, (std::vector<std::string>{"first", "fail"}));
    // "b" was replaced by the newer list, so the newer write's outcome is its own.
    EXPECT_EQ(told, (std::vector<std::string>{"a written", "b failed", "c failed"}));
}

TEST(ListSaver, AFailedWriteIsTheOutcomeWithItsText) {
    HeldWrites writes;
    // Released before the first request, so the write fails straight away instead of waiting.
    writes.release();
    auto saver = Saver::spawn("list saver", writes.function());
    saver->submit("/x/downloads.json", "fail");
    ASSERT_TRUE(saver->wait_idle());
    const SaveOutcome outcome = saver->take_outcome();
    EXPECT_EQ(outcome.kind, SaveOutcome::Kind::Failed);
    EXPECT_EQ(outcome.error, i18n::IoError::from_errno(ENOSPC).text);
}

// ---- Settings upgrades

TEST(LoadedSettingsUpgrades, FormerDefaultFileTypesBecomeTodays) {
    const std::string first =
        "3GP 7Z AAC ACE AIF APK ARJ ASF AVI BIN BZ2 EXE GZ GZIP IMG ISO LZH M4A M4V MKV MOV MP3 MP4 MPA MPE MPEG MPG "
        "MSI MSU OGG OGV PDF PLJ PPS PPT QT R0* R1* RA RAR RM RMVB SEA SIT SITX TAR TIF TIFF WAV WMA WMV Z ZIP";
    // Prepends one more type and puts everything in lower case. It must still count as a former
    // default, so the comparison may depend neither on case nor on order.
    std::string second_lower_shuffled = "torrent " + first;
    // The character is taken as unsigned, since tolower is undefined for negative values.
    std::ranges::transform(second_lower_shuffled, second_lower_shuffled.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string third = first + " TORRENT APPIMAGE APPX APPXBUNDLE CAB DEB DMG FLAC JAR MSIX OPUS PKG RPM TGZ "
                                      "TXZ WEBM XZ ZST";
    struct Case {
        std::string stored;
        bool replaced;
    };
    // Extra spaces and a repeated "ZIP" do not make a list different. One type of the user's own,
    // "ISO2", does, and so does a list that is shorter or empty; those are kept as they are.
    const std::vector<Case> cases{
        {first, true},  {second_lower_shuffled, true}, {third + "  ZIP", true},
        {first + " ISO2", false}, {"ZIP", false}, {"", false},
    };
    for (const Case& c : cases) {
        // "TODAY" stands for the current default list. A result means that it replaces the stored
        // one; no result leaves the stored list alone.
        EXPECT_EQ(ipc::upgrade_default_types(c.stored, "TODAY").has_value(), c.replaced) << c.stored;
    }
}

TEST(LoadedSettingsUpgrades, MissingBrowsersAreAppendedSwitchedOn) {
    std::vector<BrowserEntry> browsers{{"Opera", false}, {"My Browser", false}};
    const std::vector<BrowserEntry> known{{"Floorp", true}, {"Opera", true}, {"Zen Browser", true}};
    add_missing_browsers(browsers, known);
    // Opera is already listed, so it is neither added twice nor switched back on. The user's own
    // entry stays, and the missing ones follow in the order of the known list.
    EXPECT_EQ(browsers, (std::vector<BrowserEntry>{
                            {"Opera", false}, {"My Browser", false}, {"Floorp", true}, {"Zen Browser", true}}));
}

TEST(LoadedSettingsUpgrades, BrowsersOfOtherSystemsAreDroppedFromAStoredList) {
    Settings settings;
    settings.browsers = {{"Apple Safari", true}, {"Opera", false}, {"Internet Explorer", false},
                         {"My Browser", true}, {"Microsoft Edge Legacy", true}};
    // Three of the five stored names are dropped, one of them switched off. "My Browser" is just
    // as unknown here but stays, as it may be the user's own entry. The missing browsers are then
    // added after the kept ones.
    upgrade_loaded_settings(settings);
    std::vector<std::string> names;
    for (const auto& [name, on] : settings.browsers) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Opera", "My Browser", "Brave Browser", "Floorp", "Google Chrome",
                                               "LibreWolf", "Microsoft Edge", "Mozilla Firefox", "Waterfox",
                                               "Zen Browser"}));
    EXPECT_FALSE(std::get<1>(settings.browsers[0])) << "a kept entry keeps its switch";
}

// ---- kill -9 at any moment

std::optional<std::size_t> last_reported(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    std::optional<std::size_t> last;
    while (std::getline(in, line)) {
        // A line that ends at the end of the file without a line break may have been cut by the
        // kill, and is ignored. From "12", a break and "13" the result is 12, since the 13 could
        // be the start of a longer number.
        if (!in.eof() && !line.empty()) last = std::stoul(line);
    }
    return last;
}

// Starts a program that saves without pause, kills it at a random moment and checks the files,
// round after round in the same folder. Each round therefore starts from whatever the last kill
// left.
void kill_rounds(const fs::path& folder, int rounds, unsigned pause_bound_us) {
    const fs::path path = folder / "downloads.json";
    // A fixed seed gives the same series of delays on each run, and the pause bound makes it a
    // different series for each kind of round.
    std::mt19937 random(12345 + pause_bound_us);
    std::uniform_int_distribution<int> delay_us(0, 40000);
    // Kept from round to round, since the list on the disk also stays: a round without a report is
    // still measured against the last known count.
    std::size_t reported = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path log = folder / ("round-" + std::to_string(round) + ".log");
        auto peer = testing::ChildProcess::spawn(
            {HARVEL_LIST_KILL_PEER, path.string(), std::to_string(pause_bound_us)}, log);
        ASSERT_TRUE(peer) << peer.error();
        // Past its start-up (slow under the sanitizers) before the random
        // moment is drawn, so every round kills a program that is saving.
        while (!last_reported(log) && peer->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A program that ended by itself was not killed while saving, so the round would prove
        // nothing. Its log is shown to tell why.
        ASSERT_TRUE(peer->running()) << read_file(log);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        peer->kill();
        // Read only after the kill, when no further report can come in between this reading and
        // the check of the list.
        if (auto last = last_reported(log)) reported = *last;
        fs::remove(log);

        auto bytes = read_file(path);
        if (reported == 0 && bytes.empty()) continue;  // killed before its first write
        auto main = read_list_parts(bytes);
        ASSERT_TRUE(main) << "round " << round << ": " << main.error();
        EXPECT_FALSE(main->faults.any()) << "round " << round;
        // A save may have finished just before the kill kept it from being reported, so more rows
        // than reported is right. Fewer would mean that a save reported as done was lost.
        EXPECT_GE(main->list.rows.size(), reported) << "round " << round;
        for (const fs::path& backup : {last_backup_path(path), backup_path(path, 1), backup_path(path, 2)}) {
            // A backup may be missing, for instance when no renewal was due yet, but one that
            // exists has to be a whole list.
            if (fs::exists(backup)) {
                EXPECT_TRUE(read_list(read_file(backup))) << "round " << round << " " << backup;
            }
        }
    }
    EXPECT_GT(reported, 0u);
    // A fresh start takes the main file and clears what the kills left.
    LoadedList list = load_from(path);
    // No report means that the kills left no damage the loader had to mend, not even one it could
    // mend by itself from a backup.
    EXPECT_EQ(list.report, std::nullopt);
    EXPECT_GE(list.rows.size(), reported);
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("downloads.json.corrupt-")) << entry.path();
        EXPECT_FALSE(entry.path().string().ends_with(".weft_tmp")) << entry.path();
    }
}

constexpr int kill_round_count = 40;
constexpr unsigned step_pause_bound_us = 3000;

TEST(ListKill, KilledAtRandomOnTheBuildDisk) {
    // The process id in the name keeps two test runs in the same build folder apart.
    const fs::path folder = fs::path(HARVEL_BUILD_FOLDER) / ("list-kill-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    kill_rounds(folder, kill_round_count, 0);
    // Runs on in the folder the first series left, now with a pause bound given to the program, so
    // that kills can fall at other points of a save. A fatal failure inside kill_rounds ends that
    // call only, so the folder is removed all the same.
    kill_rounds(folder, kill_round_count, step_pause_bound_us);
    fs::remove_all(folder);
}

TEST(ListKill, KilledAtRandomOnTmpfs) {
    // The same rounds on a file system held in memory, where saves and flushes take a different
    // time and the kills land at other steps. Where it cannot be mounted, the test is skipped.
    auto disk = testing::TinyDisk::mount(64 * 1024 * 1024);
    if (!disk) GTEST_SKIP() << disk.error();
    kill_rounds(disk->path(), kill_round_count, 0);
    kill_rounds(disk->path(), kill_round_count, step_pause_bound_us);
}

}  // namespace
}  // namespace harvel::model::store
