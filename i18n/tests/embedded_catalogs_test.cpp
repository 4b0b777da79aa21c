// The catalogue the program carries: it unpacks to the shipped file, every
// row passes, the build step follows the file, broken input gives no locale.

#include "i18n/embedded_catalogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "i18n/catalog_format.h"
#include "i18n/plural_rules.h"
#include "i18n/tests/run_program.h"
#include "testing/temp_folder.h"

using namespace harvel::i18n;
using harvel::testing::TempFolder;

namespace {

// What the build step writes for the catalogues of `folder`.
std::string pack(const std::filesystem::path& folder) {
    const auto output = folder / "packed.cpp";
    // CMake defines a -D variable for the script only when it stands before -P, so the order of
    // these arguments matters. CATALOG_CODES names fa alone, which is why fa.tsv is the one
    // catalogue a caller has to put in the folder.
    const auto run = test::run_program(
        {"PATH=/usr/bin:/bin"},
        {HARVEL_CMAKE, std::string("-DBROTLI=") + HARVEL_BROTLI, "-DCATALOG_DIR=" + folder.string(),
         "-DCATALOG_CODES=fa", "-DOUTPUT=" + output.string(), "-P", HARVEL_PACK_SCRIPT});
    // A failed step marks the test as failed with the step's own output, but execution goes on to
    // the read below.
    EXPECT_EQ(run.exit_code, 0) << run.output;
    return harvel::testing::read_file(output);
}

TEST(EmbeddedCatalogs, ThePackedStreamUnpacksToTheShippedCatalogue) {
    const auto& sources = embedded_catalogs();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].code, "fa");
    EXPECT_TRUE(sources[0].common.empty());
    EXPECT_EQ(sources[0].app, harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv"));
}

TEST(EmbeddedCatalogs, EveryShippedRowPassesItsChecks) {
    const auto forms = PluralRules::for_code("fa")->categories().size();
    const ParsedCatalog parsed = parse_catalog(embedded_catalogs().at(0).app, forms);
    // Comparing with an empty vector, not calling empty(), makes a failure print the warnings
    // themselves.
    EXPECT_EQ(parsed.warnings, std::vector<std::string>{});
    EXPECT_GT(parsed.rows.size(), 50u);
    const auto name = std::ranges::find(parsed.rows, std::string("language.name"), &CatalogRow::source);
    ASSERT_NE(name, parsed.rows.end());
    EXPECT_EQ(*name, (CatalogRow{"@id", "language.name", "فارسی"}));
}

TEST(EmbeddedCatalogs, TheBuildStepFollowsTheCatalogueFile) {
    const TempFolder folder;
    const std::string shipped = harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv");
    folder.write("fa.tsv", shipped);
    const std::string same = pack(folder.path());
    // Equal input has to give the same source byte for byte as the build's own, so the packing
    // must be repeatable.
    EXPECT_EQ(same, harvel::testing::read_file(HARVEL_PACKED_SOURCE));

    const std::string extra = "\tone more row\tیک ردیف دیگر\n";
    folder.write("fa.tsv", shipped + extra);
    const std::string changed = pack(folder.path());
    EXPECT_NE(changed, same);
    // The table row holds code, offset and unpacked length. The length is in bytes, as
    // std::string::size counts them, so a Persian letter adds two.
    EXPECT_NE(changed.find("{\"fa\", 0, " + std::to_string(shipped.size() + extra.size()) + "}"),
              std::string::npos);
}

TEST(EmbeddedCatalogs, ABrokenStreamOrTableGivesNoLocale) {
    std::string text;
    const std::array<std::uint8_t, 4> garbage{0x1b, 0xff, 0x00, 0x42};
    // The table is the real one here, so the stream alone can cause the refusal.
    const auto broken = unpack_catalogs(garbage, packed_catalog_table(), text);
    EXPECT_FALSE(broken);

    const auto stream = packed_catalog_stream();
    const auto cut = unpack_catalogs(stream.first(stream.size() / 2), packed_catalog_table(), text);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), "the stream is cut short");

    const std::size_t length = embedded_catalogs().at(0).app.size();
    // The first entry runs one byte past the text. The third ends one byte into «فارسی», whose
    // letters take two bytes each, so it would cut the first letter in half.
    const std::array<PackedCatalog, 4> table{{
        {"fa", 0, length + 1},
        {"xx", 10, 5},
        {"yy", 0, harvel::testing::read_file(HARVEL_CATALOG_DIR "/fa.tsv").find("فارسی") + 1},
        {"zz", 0, 10},
    }};
    const auto sources = unpack_catalogs(stream, table, text);
    // A bad entry costs only itself: the call still succeeds and the last entry comes through.
    ASSERT_TRUE(sources);
    ASSERT_EQ(sources->size(), 1u);
    EXPECT_EQ(sources->at(0).code, "zz");
}

}  // namespace
