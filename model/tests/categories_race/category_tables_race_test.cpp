// Lookups on many threads while another thread keeps replacing both
// tables, built under ThreadSanitizer: every answer must be one that a
// whole set of tables gives (never a mix of a half-replaced one), and the
// run must be free of races.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "model/categories/category_tables.h"

namespace harvel::model {
namespace {

constexpr int reader_threads = 6;
constexpr int replacements = 2000;

constexpr Category music{CategoryKind::Music, 0};

struct TableSet {
    std::vector<CustomCategory> custom;
    std::vector<BuiltinEdit> edits;
};

TEST(CategoryTablesRace, LookupsSeeWholeTablesWhileTheyAreReplaced) {
    const TableSet first{{{1, "Images", "iso", std::nullopt}}, {}};
    const TableSet second{{{2, "Discs", "iso img", "/srv"}}, {{music, "Songs", std::nullopt, true}}};
    set_custom_categories(first.custom);
    set_builtin_edits(first.edits);

    std::atomic<bool> done{false};
    std::atomic<int> started{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < reader_threads; ++i) {
        readers.emplace_back([&] {
            ++started;
            while (!done.load()) {
                const Category iso = category_for_file_name("disc.ISO");
                if (iso != Category::custom(1) && iso != Category::custom(2)) ++wrong;
                const Category mp3 = category_for_file_name("song.mp3");
                if (mp3 != music && mp3 != Category{}) ++wrong;
                if (auto custom = custom_category(2); custom && custom->folder != "/srv") ++wrong;
                if (typed_category_keys().size() < 6) ++wrong;
            }
        });
    }
    // Every reader is looking up before the first replacement.
    while (started.load() < reader_threads) std::this_thread::yield();
    for (int round = 0; round < replacements; ++round) {
        const TableSet& next = round % 2 == 0 ? second : first;
        set_custom_categories(next.custom);
        set_builtin_edits(next.edits);
    }
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    set_custom_categories({});
    set_builtin_edits({});
}

}  // namespace
}  // namespace harvel::model
