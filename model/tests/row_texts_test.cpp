// Saving writes anew only the rows whose written content changed and
// copies the others from the file it wrote last, and the file is byte for
// byte what the plain writer writes: every change of any written field,
// nested ones included, reaches the next save, however the rows came, went
// or moved between saves, and whatever another program did to the file.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "json/record_writer.h"
#include "model/store/list_file.h"
#include "model/store/list_pieces.h"
#include "model/store/kept_file.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "testing/temp_folder.h"

namespace harvel::model::store {
namespace {

namespace fs = std::filesystem;

// ---- Every written field's mutations, found through the field tables

using Change = std::function<void(Item&)>;

struct Mutation {
    std::string name;
    Change apply;
};

template <class T>
using Reach = std::function<T&(Item&)>;

template <class T>
void add_mutations(std::vector<Mutation>& out, const std::string& name, Reach<T> reach);

template <class T>
void add(std::vector<Mutation>& out, const std::string& name, Reach<T> reach, std::function<void(T&)> change) {
    out.push_back({name, [reach, change](Item& row) { change(reach(row)); }});
}

template <class Record, class Field>
void add_field_mutations(std::vector<Mutation>& out, const std::string& prefix, Reach<Record> reach, Field field) {
    if (field.member.never_written) return;
    [&]<auto Member>(json::Field<Member>) {
        using T = std::remove_cvref_t<decltype(std::declval<Record&>().*Member)>;
        add_mutations<T>(out, prefix + std::string(field.member.key),
                         [reach](Item& row) -> T& { return reach(row).*Member; });
    }(field);
}

template <class T>
void add_mutations(std::vector<Mutation>& out, const std::string& name, Reach<T> reach) {
    if constexpr (requires { json::RecordFields<T>::fields; }) {
        std::apply([&](auto... fields) { (add_field_mutations<T>(out, name + ".", reach, fields), ...); },
                   json::RecordFields<T>::fields);
    } else if constexpr (requires(T value) { value.has_value(); typename T::value_type; }) {
        using Inner = typename T::value_type;
        add<T>(out, name + " absent or present", reach, [](T& value) {
            if (value) {
                value.reset();
            } else {
                value.emplace();
            }
        });
        add_mutations<Inner>(out, name, [reach](Item& row) -> Inner& {
            T& value = reach(row);
            if (!value) value.emplace();
            return *value;
        });
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, fs::path>) {
        add<T>(out, name, reach, [](T& value) { value += "x"; });
    } else if constexpr (requires(T list) { list.push_back(list.front()); list.pop_back(); }) {
        using Element = typename T::value_type;
        add<T>(out, name + " one more", reach, [](T& list) { list.emplace_back(); });
        add<T>(out, name + " one fewer", reach, [](T& list) {
            if (!list.empty()) list.pop_back();
        });
        add_mutations<Element>(out, name + "[0]", [reach](Item& row) -> Element& {
            T& list = reach(row);
            if (list.empty()) list.emplace_back();
            return list.front();
        });
    } else if constexpr (std::is_same_v<T, bool>) {
        add<T>(out, name, reach, [](bool& flag) { flag = !flag; });
    } else if constexpr (std::is_enum_v<T>) {
        add<T>(out, name, reach, [](T& choice) {
            const auto count = json::ChoiceNames<T>::names.size();
            choice = static_cast<T>((static_cast<std::size_t>(choice) + 1) % count);
        });
    } else if constexpr (std::is_arithmetic_v<T>) {
        add<T>(out, name, reach, [](T& number) { number = static_cast<T>(number + 1); });
    } else if constexpr (std::is_same_v<T, engine::Url>) {
        add<T>(out, name, reach, [](engine::Url& url) {
            auto longer = engine::Url::parse(url.text() + "x");
            url = longer ? *longer : *engine::Url::parse("https://other.example/");
        });
    } else if constexpr (std::is_same_v<T, engine::Hash>) {
        add<T>(out, name + ".algo", reach, [](engine::Hash& hash) { hash.algo = engine::HashAlgo::Md5; });
        add<T>(out, name + ".value", reach, [](engine::Hash& hash) {
            if (hash.value.empty()) {
                hash.value.push_back(1);
            } else {
                hash.value.back() ^= 1;
            }
        });
    } else if constexpr (std::is_same_v<T, Category>) {
        add<T>(out, name + " kind", reach, [](Category& category) { category.kind = CategoryKind::Music; });
        add<T>(out, name + " custom id", reach, [](Category& category) { category = Category::custom(category.id + 1); });
    } else if constexpr (std::is_same_v<T, LogEntry>) {
        add<T>(out, name + ".time", reach, [](LogEntry& entry) { entry.time += 1; });
        add<T>(out, name + ".text", reach, [](LogEntry& entry) { entry.text += "x"; });
    } else {
        static_assert(sizeof(T) == 0, "a written field's type has no mutation here");
    }
}

std::vector<Mutation> every_field_mutation() {
    std::vector<Mutation> out;
    add_mutations<Item>(out, "row", [](Item& row) -> Item& { return row; });
    return out;
}

// ---- Rows

Item plain_row(std::uint64_t id) {
    Item row = Item::create(id, *engine::Url::parse("https://files.example/" + std::to_string(id) + ".zip"),
                            "/downloads/file-" + std::to_string(id) + ".zip", {});
    row.added = "Jan 01 00:00:00 2024";
    return row;
}

// A row with every optional part present, each list holding something and
// a custom category, so that every nested field is written.
Item full_row(std::uint64_t id) {
    Item row = plain_row(id);
    row.size = 4096;
    row.downloaded = 1024;
    row.status = Status::Stopped;
    row.category = Category::custom(3);
    row.description = "a \"quoted\" description\n";
    row.last_try = "Jan 02 00:00:00 2024";
    row.error = "connection reset";
    row.resumable = true;
    row.checksum = engine::Hash::parse("sha256:" + std::string(64, 'a'));
    row.own_limit = 5000;
    row.video = VideoSpec{"best", Subs{{"en"}, true, false}, {"/downloads/part.1"}, true};
    row.torrent = TorrentSpec{"abcdef", std::vector<std::uint64_t>{1, 2}, "/downloads/t", 10, 20, 30, true, false};
    row.gallery = GallerySpec{40, false};
    row.log = {{1700000000, "first"}, {1700000001, "second"}};
    row.name_from_url = true;
    row.number_at_start = true;
    row.replace_file = "/downloads/old.zip";
    row.package = PackageTag{7, "volumes", true, false};
    row.group = 9;
    row.server = Seen{"192.0.2.1", 12, true, "cdn"};
    row.direct = true;
    row.remote = RemoteSpec{2, "transfer-1", "/downloads/remote", "renamed.zip",
                            {{"/downloads/remote/a.zip", "/downloads/remote/a (1).zip"}}};
    row.rename_on_complete = "final.zip";
    row.preexisting_folder = true;
    row.moved_away = true;
    row.referer = "https://pages.example/";
    row.page = "https://pages.example/file";
    row.file_url = *engine::Url::parse("https://cdn.example/file.zip");
    row.written_files = std::vector<fs::path>{"/downloads/a", "/downloads/b"};
    return row;
}

// ---- Saving into a file: the bytes the list saver wrote

class SavedBytes {
public:
    SavedBytes()
        : path_(folder_.path() / "downloads.json"),
          saver_(Saver::spawn("list saver", [](const fs::path& path, const i18n::SaveContent& content) {
              return write_list(path, content);
          })) {}

    // The file's bytes after the save, or the save's failure; a write that
    // failed leaves the file's bytes, and its outcome stays to be read.
    std::expected<std::string, i18n::IoError> save(std::span<const Item> rows, std::span<const KeptRow> kept = {}) {
        auto handed = save_to(*saver_, path_, 50, rows, kept, std::nullopt, Settings{}, {});
        if (!handed) return std::unexpected(handed.error());
        saver_->wait_idle();
        outcome_ = saver_->take_outcome();
        return harvel::testing::read_file(path_);
    }

    const fs::path& path() const { return path_; }
    const SaveOutcome& outcome() const { return outcome_; }

private:
    harvel::testing::TempFolder folder_;
    fs::path path_;
    std::shared_ptr<Saver> saver_;
    SaveOutcome outcome_;
};

std::string plain_text(std::span<const Item> rows, std::span<const KeptRow> kept = {}) {
    return list_text(50, rows, kept, std::nullopt, Settings{}, {}).value_or("(the plain writer failed)");
}

TEST(RowTexts, EveryChangeOfAWrittenFieldReachesTheNextSave) {
    const std::vector<Item> base{plain_row(1), full_row(2), plain_row(3)};
    const std::string base_text = plain_text(base);
    SavedBytes saved;
    const auto mutations = every_field_mutation();
    // The walk went into the nested records.
    ASSERT_TRUE(std::ranges::any_of(mutations, [](const Mutation& m) { return m.name == "row.torrent.upload_limit"; }));
    for (const Mutation& mutation : mutations) {
        ASSERT_EQ(saved.save(base).value_or(""), base_text) << mutation.name;
        ASSERT_EQ(saved.outcome().kind, SaveOutcome::Kind::Written) << mutation.name;
        std::vector<Item> rows = base;
        mutation.apply(rows[1]);
        const std::string expected = plain_text(rows);
        ASSERT_NE(expected, base_text) << mutation.name << " changes nothing written";
        EXPECT_EQ(saved.save(rows).value_or(""), expected) << mutation.name;
    }
}

// Random edits, additions, removals, moves and private rows, with kept rows
// whose anchors come and go: after each step the saved bytes are the plain
// writer's.
TEST(RowTexts, SavedBytesAreThePlainWritersThroughRandomEdits) {
    std::mt19937 random(20240101);
    const auto mutations = every_field_mutation();
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= 40; ++id) rows.push_back(id % 5 == 0 ? full_row(id) : plain_row(id));
    const std::vector<KeptRow> kept{{std::nullopt, R"({"kept": 0})"}, {7, R"({"kept": 7})"}, {33, R"({"kept": 33})"}};
    std::uint64_t next_id = 41;
    SavedBytes saved;
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    for (int step = 0; step < 400; ++step) {
        switch (pick(6)) {
            case 0:
            case 1:
                mutations[pick(mutations.size())].apply(rows[pick(rows.size())]);
                break;
            case 2:
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(pick(rows.size() + 1)), full_row(next_id++));
                break;
            case 3:
                if (rows.size() > 2) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pick(rows.size())));
                break;
            case 4:
                std::swap(rows[pick(rows.size())], rows[pick(rows.size())]);
                break;
            default: {
                Item& row = rows[pick(rows.size())];
                row.origin.edit().private_window = !row.origin->private_window;
            }
        }
        // A whole block moved: every row stands elsewhere than before.
        if (step % 50 == 49) std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        ASSERT_EQ(saved.save(rows, kept).value_or(""), plain_text(rows, kept)) << "step " << step;
    }
}

// Long enough that the rows are shared among threads.
TEST(RowTexts, LongListsAreTheSameBytesAndABadRowFailsTheSave) {
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= 10000; ++id) rows.push_back(id % 100 == 0 ? full_row(id) : plain_row(id));
    SavedBytes saved;
    EXPECT_EQ(saved.save(rows).value_or(""), plain_text(rows));
    rows[7777].log.push_back({1700000009, "late"});
    rows[9999].downloaded += 1;
    EXPECT_EQ(saved.save(rows).value_or(""), plain_text(rows));

    // A path that is not UTF-8 fails the save as it fails the plain writer,
    // and nothing of the failed save is taken for the next one.
    const fs::path good = rows[8888].dest;
    rows[8888].dest = "/downloads/\xff.zip";
    auto failed = saved.save(rows);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text, list_text(50, rows, {}, std::nullopt, Settings{}, {}).error());
    rows[8888].dest = good;
    rows[10].description = "after the failure";
    EXPECT_EQ(saved.save(rows).value_or(""), plain_text(rows));
}

// ---- Another program at the file the unchanged rows are copied from

void overwrite_in_place(const fs::path& path, std::size_t at, std::string_view bytes) {
    const int handle = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(::pwrite(handle, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
    ::close(handle);
}

// A file put in the list's place or taken away leaves the file the saver
// holds as it wrote it; one written into in place is found out, writes
// nothing, and the save after it writes every row: never a wrong row.
TEST(RowTexts, AFileChangedBehindTheSaversBackNeverGetsAWrongRow) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&, const std::string&)> change;
        bool written_again;  // the first save after it finds the change
    };
    const std::vector<Case> cases{
        {"another file renamed over it",
         [](const fs::path& path, const std::string&) {
             harvel::testing::write_file(path.string() + ".other", R"({"version": 1, "items": []})");
             fs::rename(path.string() + ".other", path);
         },
         false},
        {"removed", [](const fs::path& path, const std::string&) { fs::remove(path); }, false},
        {"the same bytes written back in place",
         [](const fs::path& path, const std::string& text) { overwrite_in_place(path, 0, text); }, false},
        {"a row's byte changed in place",
         [](const fs::path& path, const std::string& text) {
             const std::size_t at = text.find("file-30.zip");
             ASSERT_NE(at, std::string::npos);
             overwrite_in_place(path, at, "F");
         },
         true},
        {"cut short in place",
         [](const fs::path& path, const std::string& text) { fs::resize_file(path, text.size() / 2); }, true},
    };
    for (const Case& test : cases) {
        std::vector<Item> rows;
        for (std::uint64_t id = 1; id <= 40; ++id) rows.push_back(id % 4 == 0 ? full_row(id) : plain_row(id));
        SavedBytes saved;
        const std::string first = saved.save(rows).value_or("");
        ASSERT_EQ(first, plain_text(rows)) << test.name;
        test.change(saved.path(), first);
        const std::string left = fs::exists(saved.path()) ? harvel::testing::read_file(saved.path()) : "";

        // One row changed: the other rows are copied, if they still can be.
        rows[0].description = "changed";
        const std::string after = saved.save(rows).value_or("");
        if (test.written_again) {
            EXPECT_EQ(saved.outcome().kind, SaveOutcome::Kind::Failed) << test.name;
            EXPECT_TRUE(take_write_again()) << test.name;
            EXPECT_EQ(after, left) << test.name << ": a write that failed wrote nothing";
            EXPECT_EQ(saved.save(rows).value_or(""), plain_text(rows)) << test.name;
        } else {
            EXPECT_EQ(after, plain_text(rows)) << test.name;
        }
        EXPECT_EQ(saved.outcome(), (SaveOutcome{SaveOutcome::Kind::Written, {}})) << test.name;
        // And the file written then is the one the saves after it copy from.
        rows[1].description = "changed too";
        EXPECT_EQ(saved.save(rows).value_or(""), plain_text(rows)) << test.name;
        EXPECT_EQ(saved.outcome().kind, SaveOutcome::Kind::Written) << test.name;
    }
}

// Those waiting for a write that found the file changed hear of the write
// after it, which holds their change, and never of the failure.
TEST(RowTexts, WaitersOfAWriteThatFoundTheFileChangedHearOfTheNextWrite) {
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= 40; ++id) rows.push_back(plain_row(id));
    harvel::testing::TempFolder folder;
    const fs::path path = folder.path() / "downloads.json";
    auto saver = Saver::spawn("list saver", [](const fs::path& at, const i18n::SaveContent& content) {
        return write_list(at, content);
    });
    std::vector<SaveOutcome> heard;
    std::mutex heard_lock;
    auto listen = [&](const SaveOutcome& outcome) {
        std::lock_guard guard(heard_lock);
        heard.push_back(outcome);
    };
    auto save = [&](std::vector<SaveDone> done) {
        ASSERT_TRUE(save_to(*saver, path, 50, rows, {}, std::nullopt, Settings{}, {}, std::move(done)));
        saver->wait_idle();
    };
    save({});
    overwrite_in_place(path, harvel::testing::read_file(path).find("file-20.zip"), "F");
    rows[0].description = "changed";
    save({listen});
    EXPECT_EQ(saver->take_outcome().kind, SaveOutcome::Kind::Failed);
    EXPECT_TRUE(take_write_again());
    {
        std::lock_guard guard(heard_lock);
        EXPECT_TRUE(heard.empty());
    }
    save({});
    EXPECT_EQ(harvel::testing::read_file(path), plain_text(rows));
    std::lock_guard guard(heard_lock);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, SaveOutcome::Kind::Written);
}

// The first save copies the rows read at start from the file they were
// read from, where they stand as it would write them, and writes the
// others anew: a row spaced otherwise by another writer is written as
// this writer writes it.
TEST(RowTexts, TheFirstSaveCopiesTheRowsReadAtStartThatStandAsItWouldWriteThem) {
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= 40; ++id) rows.push_back(id % 4 == 0 ? full_row(id) : plain_row(id));
    std::string text = plain_text(rows);
    const std::string spaced = "\"/downloads/file-7.zip\"";
    ASSERT_NE(text.find(spaced), std::string::npos);
    text.insert(text.find(spaced), " ");
    for (const bool changed_after_reading : {false, true}) {
        harvel::testing::TempFolder folder;
        const fs::path path = folder.write("downloads.json", text);
        const LoadedList loaded = load_from(path);
        ASSERT_EQ(loaded.rows.size(), rows.size());
        const std::string expected =
            list_text(loaded.next_id, loaded.rows, loaded.kept_rows, loaded.columns, loaded.settings, loaded.queues)
                .value_or("(the plain writer failed)");
        ASSERT_NE(expected, text);
        if (changed_after_reading) overwrite_in_place(path, text.find("file-30.zip"), "F");
        auto saver = Saver::spawn("list saver", [](const fs::path& at, const i18n::SaveContent& content) {
            return write_list(at, content);
        });
        auto save = [&] {
            ASSERT_TRUE(save_to(*saver, path, loaded.next_id, loaded.rows, loaded.kept_rows, loaded.columns,
                                loaded.settings, loaded.queues));
            saver->wait_idle();
        };
        save();
        // Row 30 was to be copied from the file read.
        EXPECT_EQ(take_write_again(), changed_after_reading);
        if (changed_after_reading) save();
        EXPECT_EQ(saver->take_outcome().kind, SaveOutcome::Kind::Written) << changed_after_reading;
        EXPECT_EQ(harvel::testing::read_file(path), expected) << changed_after_reading;
    }
}

// The file goes out in parts through one small buffer: however the parts
// fall, they make the plain writer's bytes, and the first part that fails
// to go out ends the writing with its error.
TEST(ListPieces, AnyPartSizeMakesThePlainWritersBytesAndAFailedPartEndsTheWriting) {
    std::vector<Item> rows;
    for (std::uint64_t id = 1; id <= 30; ++id) rows.push_back(id % 3 == 0 ? full_row(id) : plain_row(id));
    const std::vector<KeptRow> kept{{std::nullopt, R"({"kept": 0})"}, {12, R"({"kept": 12})"}};
    RowTexts texts;
    auto pieces = list_pieces(50, rows, kept, std::nullopt, Settings{}, {}, texts);
    ASSERT_TRUE(pieces) << pieces.error();
    for (const std::size_t part_size : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, list_part_size}) {
        std::string joined;
        std::size_t parts = 0;
        auto written = write_pieces(*pieces, [&](std::string_view part) {
            joined += part;
            ++parts;
            return i18n::SaveResult{};
        }, part_size);
        ASSERT_TRUE(written) << part_size;
        EXPECT_EQ(joined, plain_text(rows, kept)) << part_size;
        if (part_size == 1) {
            EXPECT_GT(parts, rows.size());
        }
    }

    std::size_t calls = 0;
    auto failed = write_pieces(*pieces, [&](std::string_view) -> i18n::SaveResult {
        if (++calls == 3) return std::unexpected(i18n::IoError::from_errno(ENOSPC));
        return {};
    }, 1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(calls, 3u);
}

}  // namespace
}  // namespace harvel::model::store
