// The in-place road through the one entry, with the stand-in Brennix: a
// new run and its record, a stop partway continued by the next Extract in
// the recorded folder, the refusals that fall back to the usual road or
// not, a progress file someone else left, passwords, and two archives
// whose names differ only in case.

#include <gtest/gtest.h>

#include "extract/brennix/brennix.h"
#include "extract/brennix/run_record.h"
#include "extract/lib/extract_archive.h"
#include "extract_test_support.h"
#include "platform/tests/scoped_environment.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::tree_of;

class InPlace : public test::ArchiveTest {
protected:
    void SetUp() override {
        make_source_tree(5000);
        fs::create_directories(destination);
        options.destination = destination;
        options.limits = limits_for_archive(0);
        options.brennix = fs::path(HARVEL_FAKE_BRENNIX);
        options.brennix_runs = runs;
        options.in_place = true;
        options.subfolder = 1;
        // Paths add up over every call in a test, as nothing here clears the list. A count such as
        // the 3 expected below holds only after a single extraction.
        options.on_file = [&](const fs::path& file) { placed.push_back(file); };
    }
    // The source tree zipped into the destination, as a download would be.
    fs::path zipped(const std::string& name, const std::string& extra = "") {
        // Zipping from inside src keeps the entry names relative to the tree. The archive name is
        // quoted for the shell but extra is not, so it can carry several words, as "-P secret"
        // does.
        shell("cd src && zip -q -r " + extra + " '" + (destination / name).string() + "' .");
        return destination / name;
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(destination)) {
            const std::string name = entry.path().filename().string();
            // The first pattern matches both the output folder, such as "photos.brennix-out", and
            // the progress file beside the archive, such as "photos.zip.brennix". The second
            // matches staging folders of the usual road. Only the top level of the destination is
            // looked at.
            if (name.find(".brennix") != std::string::npos || name.starts_with(".qrv-extract-")) names.push_back(name);
        }
        return names;
    }
    bool has_record(const fs::path& archive) const { return fs::exists(run_record_path(runs, archive)); }

    fs::path destination = folder.path() / "dest";
    // Lies outside the destination, so leftovers() does not see it, and SetUp does not create it.
    // The first test relies on that when it expects the folder not to exist.
    fs::path runs = folder.path() / "data" / "brennix-runs";
    ExtractOptions options;
    std::vector<fs::path> placed;
    platform::test::ScopedEnvironment environment;
};

TEST_F(InPlace, OnlyArchivesGoInPlaceAndNeverASingleCompressedFile) {
    environment.set("HARVEL_FAKE_BRENNIX_EXIT", "2:error: must not run");
    // The name says zip and the content does not, so the refusal has to come from the content.
    testing::write_file(destination / "letter.zip", "just a letter, not a zip");
    const auto letter = extract_archive(destination / "letter.zip", options);
    ASSERT_FALSE(letter);
    EXPECT_TRUE(letter.error().is<ExtractError::NotAnArchive>()) << test::error_text(letter.error());
    shell("gzip -c src/readme.txt > '" + (destination / "notes.txt.gz").string() + "'");
    const auto notes = extract_archive(destination / "notes.txt.gz", options);
    ASSERT_TRUE(notes) << test::error_text(notes.error());
    EXPECT_FALSE(notes->archive_gone);
    EXPECT_EQ(testing::read_file(notes->folder / "notes.txt"), "read me\n");
    EXPECT_FALSE(fs::exists(runs));
}

TEST_F(InPlace, ANewRunEndsWithTheFilesInPlaceAndTheArchiveGone) {
    const fs::path archive = zipped("photos.zip");
    const auto outcome = extract_archive(archive, options);
    ASSERT_TRUE(outcome) << test::error_text(outcome.error());
    EXPECT_TRUE(outcome->archive_gone);
    // The final folder is named after the archive. The ".brennix-out" name is for the time of the
    // run only, and leftovers() below confirms that none is left.
    EXPECT_EQ(outcome->folder, destination / "photos");
    EXPECT_EQ(tree_of(destination / "photos"), tree_of(src));
    EXPECT_EQ(placed.size(), 3u);
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(has_record(archive));
    // The streamed front() is evaluated only when the expectation fails, which is when the list
    // has an element. On an empty list it is not called.
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

TEST_F(InPlace, AStopPartwayIsContinuedInTheRecordedFolder) {
    const fs::path archive = zipped("photos.zip");
    // A file of that name is there already: the run takes the next one.
    testing::write_file(destination / "photos.brennix-out", "taken");
    environment.set("HARVEL_FAKE_BRENNIX_STOP_AFTER", "2");
    const auto stopped = extract_archive(archive, options);
    ASSERT_FALSE(stopped);
    ASSERT_TRUE(stopped.error().is<ExtractError::StoppedPartway>()) << test::error_text(stopped.error());
    // The number goes before the suffix: with "photos.brennix-out" taken, the run works in "photos
    // (1).brennix-out".
    const fs::path partway = destination / "photos (1).brennix-out";
    EXPECT_EQ(stopped.error().as<ExtractError::StoppedPartway>().folder, partway);
    // Two traces let a later call find its way back: the record, which gives the folder for this
    // archive path, and the marker in the archive itself.
    EXPECT_EQ(read_run_record(runs, archive), partway);
    EXPECT_TRUE(has_brennix_marker(archive));

    // The next Extract continues there even with in-place switched off.
    environment.set("HARVEL_FAKE_BRENNIX_STOP_AFTER", "");
    options.in_place = false;
    const auto outcome = extract_archive(archive, options);
    ASSERT_TRUE(outcome) << test::error_text(outcome.error());
    EXPECT_TRUE(outcome->archive_gone);
    EXPECT_EQ(tree_of(outcome->folder), tree_of(src));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(has_record(archive));
    EXPECT_FALSE(fs::exists(partway));
    // The file that was in the way must survive both calls, including the end of the second one,
    // when the working folder goes.
    EXPECT_EQ(testing::read_file(destination / "photos.brennix-out"), "taken");
}

TEST_F(InPlace, ARefusalFallsBackOnlyWhenTheArchiveIsUnchanged) {
    const fs::path archive = zipped("photos.zip");
    // This refusal leaves the archive as it was, so the call can still succeed by the usual road,
    // and the archive is kept.
    environment.set("HARVEL_FAKE_BRENNIX_REFUSE", "1");
    const auto outcome = extract_archive(archive, options);
    ASSERT_TRUE(outcome) << test::error_text(outcome.error());
    EXPECT_FALSE(outcome->archive_gone);
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(tree_of(outcome->folder), tree_of(src));

    // The archive is still there from the first call, so it can be tried again. This time the
    // refusal must end as an error, with the refusal still recognisable in the message, and not as
    // a fallback.
    environment.set("HARVEL_FAKE_BRENNIX_REFUSE", "grow");
    const auto grown = extract_archive(archive, options);
    ASSERT_FALSE(grown);
    ASSERT_TRUE(grown.error().is<ExtractError::Damaged>()) << test::error_text(grown.error());
    EXPECT_TRUE(brennix_refused_in_place(grown.error().as<ExtractError::Damaged>().message));
    EXPECT_FALSE(has_record(archive));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

TEST_F(InPlace, AProgressFileOfAnotherRunGoesTheUsualWay) {
    const fs::path archive = zipped("photos.zip");
    // There is no record for this archive under runs, so the progress file cannot belong to a run
    // of ours. It must come through with its content unchanged.
    testing::write_file(destination / "photos.zip.brennix", "someone else's");
    environment.set("HARVEL_FAKE_BRENNIX_EXIT", "2:error: must not run");
    const auto outcome = extract_archive(archive, options);
    ASSERT_TRUE(outcome) << test::error_text(outcome.error());
    EXPECT_FALSE(outcome->archive_gone);
    EXPECT_EQ(tree_of(outcome->folder), tree_of(src));
    EXPECT_EQ(testing::read_file(destination / "photos.zip.brennix"), "someone else's");
}

TEST_F(InPlace, PasswordsAndNoRunsFolder) {
    const fs::path archive = zipped("locked.zip", "-P secret");
    struct Case {
        std::optional<std::string> password;
        std::string outcome;  // empty: extracted
    };
    // An empty password counts as a password given: "" ends like "wrong" in variant 1, and only
    // nullopt gives variant 0. Each failure must also clear its record and working files, or the
    // next case would start as a continued run.
    for (const Case& c : {Case{std::nullopt, "variant 0"}, Case{"", "variant 1"}, Case{"wrong", "variant 1"}}) {
        SCOPED_TRACE(c.password.value_or("no password"));
        options.password = c.password;
        const auto result = extract_archive(archive, options);
        ASSERT_FALSE(result);
        EXPECT_EQ(test::error_text(result.error()), c.outcome);
        EXPECT_FALSE(has_record(archive));
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
    // Without a data folder there is nowhere to keep a record: the usual road.
    options.brennix_runs.reset();
    options.password = "secret";
    environment.set("HARVEL_FAKE_BRENNIX_EXIT", "2:error: must not run");
    const auto outcome = extract_archive(archive, options);
    ASSERT_TRUE(outcome) << test::error_text(outcome.error());
    EXPECT_FALSE(outcome->archive_gone);
}

TEST_F(InPlace, ArchivesDifferingOnlyInCaseKeepRecordsOfTheirOwn) {
    const fs::path upper = zipped("Photos.zip");
    // The second archive gets other sizes and one more file, so a mix-up of the two runs would
    // show in the trees. The test needs a file system that tells case apart, or zip would add to
    // the first archive.
    make_source_tree(7000);
    testing::write_file(src / "only-lower.txt", "lower");
    const fs::path lower = zipped("photos.zip");
    environment.set("HARVEL_FAKE_BRENNIX_STOP_AFTER", "1");
    // Both runs are stopped before either is continued, so that two records exist side by side.
    for (const fs::path& archive : {upper, lower}) {
        const auto stopped = extract_archive(archive, options);
        ASSERT_FALSE(stopped);
        ASSERT_TRUE(stopped.error().is<ExtractError::StoppedPartway>()) << test::error_text(stopped.error());
    }
    EXPECT_EQ(read_run_record(runs, upper), destination / "Photos.brennix-out");
    EXPECT_EQ(read_run_record(runs, lower), destination / "photos.brennix-out");
    environment.set("HARVEL_FAKE_BRENNIX_STOP_AFTER", "");
    for (const fs::path& archive : {upper, lower}) {
        const auto outcome = extract_archive(archive, options);
        ASSERT_TRUE(outcome) << test::error_text(outcome.error());
        EXPECT_EQ(outcome->folder, destination / archive.stem());
    }
    // By now src holds the second tree, so only the lower-case folder can be compared with it. The
    // upper-case one is checked by the file it must not have.
    EXPECT_FALSE(fs::exists(destination / "Photos" / "only-lower.txt"));
    EXPECT_EQ(tree_of(destination / "photos"), tree_of(src));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

}  // namespace
}  // namespace harvel::extract
