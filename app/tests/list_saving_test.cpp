// The App's list saving against real disks: a tmpfs that fills up under it
// (the notice once per distinct error, the old file kept, the save after
// space frees) and a child App killed with SIGKILL while it removes rows
// (the file always reads back, with every removal older than the saving
// pace plus a write).

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/tests/app_rig.h"
#include "engine/async/runtime.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using namespace std::chrono_literals;

// Writes until the disk refuses; the filler is what frees the space again.
void fill(const fs::path& filler) {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
}

// One App saving to `list_path` through a list saver the test can wait for,
// on a clock the test moves past the saving pace.
struct SavingApp {
    SavingApp(engine::Runtime& runtime, fs::path list_path)
        : clock(std::make_shared<test::ManualClock>()), saver(model::store::spawn_list_saver()) {
        auto [sender, receiver] = ipc::make_request_channel();
        AppLinks links{runtime.executor(), std::make_shared<HeadlessContext>(), std::move(receiver)};
        links.clock = clock;
        links.has_window = false;
        links.list_path = std::move(list_path);
        links.list_saver = saver;
        app = App::create(std::move(links), {});
        app->windowless = true;
    }

    void add_row(std::uint64_t& id) {
        id = app->next_id++;
        const auto url = *engine::Url::parse("http://127.0.0.1:9/file-" + std::to_string(id) + ".bin");
        app->items.push_back(model::Item::create(id, url, "/tmp/file-" + std::to_string(id) + ".bin", {}));
        app->list_changed = true;
    }
    // A tick past the pace hands the list over; the tick after the write
    // takes the saver's outcome.
    void save() {
        clock->advance(std::chrono::seconds(2));
        app->run_command();
        saver->wait_idle();
        app->run_command();
    }

    std::shared_ptr<test::ManualClock> clock;
    std::shared_ptr<model::store::Saver> saver;
    std::unique_ptr<App> app;
};

std::vector<std::uint64_t> ids_in(const fs::path& path) {
    std::vector<std::uint64_t> ids;
    for (const auto& row : model::store::load_from(path).rows) ids.push_back(row.id);
    return ids;
}

TEST(ListSavingOnAFullDisk, ToldOnceKeepsTheOldFileAndSavesOnceSpaceFrees) {
    // Mounted before any thread starts: the mount namespace is this process's.
    auto disk = harvel::testing::TinyDisk::mount(256 * 1024);
    if (!disk) GTEST_SKIP() << disk.error();
    const fs::path path = disk->path() / "downloads.json";
    const fs::path filler = disk->path() / "filler";
    engine::Runtime runtime(1);
    SavingApp saving(runtime, path);
    App& app = *saving.app;

    std::uint64_t first = 0;
    std::uint64_t second = 0;
    saving.add_row(first);
    saving.save();
    ASSERT_EQ(ids_in(path), std::vector{first});
    EXPECT_FALSE(app.message);
    const std::string kept = read_file(path);

    fill(filler);
    saving.add_row(second);
    saving.save();
    ASSERT_TRUE(app.message);
    EXPECT_EQ(app.message->title, "Harvel");
    const std::string text = app.message->text.value_or("");
    EXPECT_TRUE(text.starts_with("The download list could not be saved: cannot save " + path.string() +
                                 ": the disk is full"))
        << text;
    EXPECT_TRUE(text.ends_with(". Changes are kept while Harvel runs.")) << text;
    ASSERT_TRUE(app.last_save_error);

    // The same error on every later save is not told again.
    app.message.reset();
    for (int change = 0; change < 3; ++change) {
        app.items.front().description = "change " + std::to_string(change);
        app.list_changed = true;
        saving.save();
    }
    EXPECT_FALSE(app.message);
    EXPECT_EQ(read_file(path), kept);

    fs::remove(filler);
    app.remove_download(first, false);
    saving.save();
    EXPECT_EQ(ids_in(path), std::vector{second});
    EXPECT_FALSE(app.last_save_error);
    EXPECT_FALSE(app.message);

    // After a save that went through, a full disk is told again.
    fill(filler);
    std::uint64_t third = 0;
    saving.add_row(third);
    saving.save();
    EXPECT_TRUE(app.message);
    EXPECT_EQ(ids_in(path), std::vector{second});
}

// ---- kill -9 while rows are removed

constexpr std::uint64_t rows_in_list = 2000;
constexpr int kill_rounds = 20;
// A change reaches the saver once this much has passed since the last save.
constexpr auto save_pace = 1s;
// The one write after the hand-over (and one still running before it), on
// a loaded machine. Each write flushes the file and its folder to the disk,
// which the sanitizers' build, among other tests, can take seconds over.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto write_allowance = 2500ms;
#else
constexpr auto write_allowance = 1500ms;
#endif
constexpr int longest_round_ms = 5000;

struct Removal {
    std::uint64_t id;
    std::chrono::steady_clock::time_point at;
};

// The log's whole lines; a line the kill cut short is no removal yet.
std::vector<Removal> removals_in(const fs::path& log) {
    std::vector<Removal> removals;
    const std::string text = read_file(log);
    std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
    std::uint64_t id = 0;
    std::int64_t nanoseconds = 0;
    while (lines >> id >> nanoseconds) {
        removals.push_back({id, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds))});
    }
    return removals;
}

std::string fresh_list_text() {
    std::vector<model::Item> rows;
    for (std::uint64_t id = 1; id <= rows_in_list; ++id) {
        const auto url = *engine::Url::parse("http://127.0.0.1:9/part-" + std::to_string(id) + ".bin");
        rows.push_back(model::Item::create(id, url, "/tmp/part-" + std::to_string(id) + ".bin", {}));
    }
    auto text = model::store::list_text(rows_in_list + 1, rows, {}, std::nullopt, model::Settings{}, {});
    EXPECT_TRUE(text) << text.error();
    return text.value_or("");
}

// Whether the removal at `index` was handed to the saver before the kill
// with time for its write: a later removal came more than the pace after
// it, so the tick after that one handed the list over, and the removal
// after that tick is older than the write allowance.
bool due_on_disk(const std::vector<Removal>& removals, std::size_t index,
                 std::chrono::steady_clock::time_point killed_at) {
    const auto paced = removals[index].at + save_pace;
    for (std::size_t later = index + 1; later + 1 < removals.size(); ++later) {
        if (removals[later].at > paced) return killed_at - removals[later + 1].at > write_allowance;
    }
    return false;
}

TEST(ListSavingUnderKill, TheFileReadsBackWithEveryRemovalOlderThanAWrite) {
    harvel::testing::TempFolder data;
    harvel::testing::TempFolder logs;
    const fs::path path = data.path() / "downloads.json";
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> kill_after_ms(0, longest_round_ms);
    std::size_t checked_gone = 0;
    const std::string fresh_list = fresh_list_text();
    for (int round = 0; round < kill_rounds; ++round) {
        auto written = model::store::write_list(path, fresh_list);
        ASSERT_TRUE(written) << written.error().text;
        const fs::path removal_log = logs.path() / ("removed-" + std::to_string(round));
        auto child = harvel::testing::ChildProcess::spawn(
            {HARVEL_REMOVING_CHILD, data.path().string(), removal_log.string()}, logs.path() / "child.log");
        ASSERT_TRUE(child) << child.error();
        // Past its start (slow under the sanitizers): every kill hits an App
        // that is removing rows.
        while (removals_in(removal_log).empty() && child->running()) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms(random)));
        ASSERT_TRUE(child->running()) << read_file(logs.path() / "child.log");
        const auto killed_at = std::chrono::steady_clock::now();
        child->kill();

        const std::vector<Removal> removals = removals_in(removal_log);
        const model::store::LoadedList loaded = model::store::load_from(path);
        ASSERT_EQ(loaded.report, std::nullopt) << "round " << round;
        std::set<std::uint64_t> on_disk;
        for (const auto& row : loaded.rows) {
            EXPECT_TRUE(row.id >= 1 && row.id <= rows_in_list && on_disk.insert(row.id).second)
                << "round " << round << ": row " << row.id;
        }
        std::set<std::uint64_t> removed;
        for (std::size_t index = 0; index < removals.size(); ++index) {
            removed.insert(removals[index].id);
            if (!due_on_disk(removals, index, killed_at)) continue;
            ++checked_gone;
            EXPECT_FALSE(on_disk.contains(removals[index].id))
                << "round " << round << ": row " << removals[index].id << " removed "
                << std::chrono::duration_cast<std::chrono::milliseconds>(killed_at - removals[index].at).count()
                << " ms before the kill";
        }
        for (std::uint64_t id = 1; id <= rows_in_list; ++id) {
            if (!removed.contains(id)) {
                EXPECT_TRUE(on_disk.contains(id)) << "round " << round << ": row " << id;
            }
        }
        for (const auto& entry : fs::directory_iterator(data.path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("downloads.json.corrupt-")) << entry.path();
        }
    }
    // The rounds are long enough that the timing rule binds.
    EXPECT_GT(checked_gone, 0u);
}

}  // namespace
}  // namespace harvel::app
