// Brennix's run on its own: its error output read back, its exit codes, the
// password that reaches it only through its environment, the run records
// that tell two archives apart by their exact path, and a cancel that
// stops it with its files kept for the next Extract.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "extract/brennix/brennix.h"
#include "extract/brennix/run_record.h"
#include "extract_test_support.h"
#include "platform/tests/scoped_environment.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;

// The program run in Brennix's place; the HARVEL_FAKE_BRENNIX_ variables tell it how to end, when
// to hang and where to record its runs.
const fs::path fake_brennix = HARVEL_FAKE_BRENNIX;

TEST(BrennixMessage, TakesTheFirstLineWithTextLessItsErrorPrefixes) {
    struct Case {
        std::string errors;
        std::string message;
    };
    // The first case loses both prefixes and the spaces around the text, and its second line is
    // ignored. The second skips blank lines and a bare "error:" to reach "bad header". The prefix
    // does not match in capitals, and output with no text falls back to "Brennix failed".
    const Case cases[] = {
        {"error: error:  disk full \nsecond", "disk full"},
        {"\n   \r\n\t\nerror:\nerror: bad header\r\n", "bad header"},
        {"ERROR: kept as it is", "ERROR: kept as it is"},
        {"  \n\n \r\n", "Brennix failed"},
        {"", "Brennix failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(brennix_message(c.errors), c.message) << c.errors;
    // Naming --keep-archive is not enough: the second text has the option but says nothing of a
    // solid archive.
    EXPECT_TRUE(brennix_refused_in_place("a.zip is solid. Run the command again with --keep-archive"));
    EXPECT_FALSE(brennix_refused_in_place("run the command again with --keep-archive"));
}

class RunRecords : public ::testing::Test {
protected:
    testing::TempFolder folder;
    fs::path runs = folder.path() / "data" / "brennix-runs";
};

TEST_F(RunRecords, NameTheOutputFolderOfExactlyOneArchive) {
    // The names differ by case alone, so a record keyed without regard to case would mix them up.
    const fs::path upper = folder.path() / "Movie.zip";
    const fs::path lower = folder.path() / "movie.zip";
    ASSERT_TRUE(write_run_record(runs, upper, folder.path() / "Movie.brennix-out"));
    ASSERT_TRUE(write_run_record(runs, lower, folder.path() / "movie.brennix-out"));
    EXPECT_NE(run_record_path(runs, upper), run_record_path(runs, lower));
    EXPECT_EQ(read_run_record(runs, upper), folder.path() / "Movie.brennix-out");
    EXPECT_EQ(read_run_record(runs, lower), folder.path() / "movie.brennix-out");
    EXPECT_EQ(run_record_path(runs, upper).filename().string().size(), 16u + 4u);

    // A record under this archive's name that names another one is not its.
    testing::write_file(run_record_path(runs, upper), folder.path().string() + "/Other.zip\r\n/x.brennix-out\r\n");
    EXPECT_EQ(read_run_record(runs, upper), std::nullopt);
    // CR LF line ends are accepted, and the CR stays out of the path.
    testing::write_file(run_record_path(runs, upper), upper.string() + "\r\n/x.brennix-out\r\n");
    EXPECT_EQ(read_run_record(runs, upper), fs::path("/x.brennix-out"));
    // In turn: an empty folder line, a folder line without its closing newline, as a write cut
    // short would leave it, and a first line that is not UTF-8.
    for (const std::string& broken : {upper.string() + "\n\n", upper.string() + "\n/x", std::string("\xFF\n/x\n")}) {
        testing::write_file(run_record_path(runs, upper), broken);
        EXPECT_EQ(read_run_record(runs, upper), std::nullopt) << broken;
    }
}

// A record holds the archive's path and the folder's path, one to a line, so a newline within a
// path would shift what follows. Both refusals come before the runs folder is made, as the last
// check shows.
TEST_F(RunRecords, RefusePathsThatCannotBeWrittenAsTwoLines) {
    const fs::path archive = folder.path() / "a.zip";
    const auto broken = write_run_record(runs, folder.path() / "a\nb.zip", folder.path() / "out");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().value(), EINVAL);
    const auto not_text = write_run_record(runs, archive, folder.path() / "\xFF.brennix-out");
    ASSERT_FALSE(not_text);
    EXPECT_EQ(not_text.error().value(), EILSEQ);
    EXPECT_FALSE(fs::exists(runs));
}

TEST_F(RunRecords, StayWhileTheProgressFileDoes) {
    const fs::path archive = folder.path() / "a.zip";
    ASSERT_TRUE(write_run_record(runs, archive, folder.path() / "a.brennix-out"));
    // The target does not exist, so a test that followed links would find no marker and let the
    // record go.
    fs::create_directory_symlink("/nowhere", folder.path() / "a.zip.brennix");  // a link counts, unfollowed
    EXPECT_TRUE(has_brennix_marker(archive));
    forget_run_record(runs, archive);
    EXPECT_TRUE(fs::exists(run_record_path(runs, archive)));
    fs::remove(folder.path() / "a.zip.brennix");
    forget_run_record(runs, archive);
    EXPECT_FALSE(fs::exists(run_record_path(runs, archive)));
    forget_run_record(runs, archive);  // nothing left to forget
}

// A file blocks the name just as a folder does, and the number goes before the suffix. A slash in
// the name becomes an underscore, so the result stays a single folder inside the parent.
TEST(BrennixStaging, NeverReusesATakenName) {
    testing::TempFolder folder;
    EXPECT_EQ(brennix_staging_folder(folder.path(), "Movie"), folder.path() / "Movie.brennix-out");
    testing::write_file(folder.path() / "Movie.brennix-out", "a file");
    fs::create_directory(folder.path() / "Movie (1).brennix-out");
    EXPECT_EQ(brennix_staging_folder(folder.path(), "Movie"), folder.path() / "Movie (2).brennix-out");
    EXPECT_EQ(brennix_staging_folder(folder.path(), "a/b"), folder.path() / "a_b.brennix-out");
}

class BrennixRuns : public test::ArchiveTest {
protected:
    std::vector<nlohmann::json> recorded() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(testing::read_file(at("record")));
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    platform::test::ScopedEnvironment environment;
};

TEST_F(BrennixRuns, ExitCodesAndThePasswordReachItAsItsContractSays) {
    environment.set("HARVEL_FAKE_BRENNIX_RECORD", at("record").string());
    // A password of this process's own never reaches a run without one.
    environment.set("BRENNIX_PASSWORD", "from-outside");
    // exit is the code, a colon and the error output to print; outcome is what error_text makes of
    // the error.
    struct Case {
        std::string exit;
        std::optional<std::string> password;
        std::string outcome;
    };
    // Code 5 is told apart by the password: without one it is variant 0, with one, even an empty
    // one, variant 1. Codes 2 and 7 give Damaged with the message that brennix_message picks.
    const Case cases[] = {
        {"3:error: error: the disk is full", std::nullopt, "variant 7"},
        {"5:error: needs one", std::nullopt, "variant 0"},
        {"5:error: wrong", "", "variant 1"},
        {"5:error: wrong", "secret word", "variant 1"},
        {"130:", std::nullopt, "variant 11"},
        {"2:\\n  \\nerror: Bad Header", std::nullopt, "Damaged: Bad Header"},
        {"7:", std::nullopt, "Damaged: Brennix failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        environment.set("HARVEL_FAKE_BRENNIX_EXIT", c.exit);
        const auto ran = run_brennix(fake_brennix, at("a.zip"), at("out"), c.password, nullptr);
        ASSERT_FALSE(ran);
        EXPECT_EQ(test::error_text(ran.error()), c.outcome);
        // The outcome text shows the variant's number without its message, so the message is
        // compared here.
        if (ran.error().is<ExtractError::NoSpace>()) {
            EXPECT_EQ(ran.error().as<ExtractError::NoSpace>().message, "the disk is full");
        }
    }
    const auto lines = recorded();
    // One line for each run, so lines[i] belongs to cases[i] below.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json& line = lines[i];
        // The -- ends the options, so an archive whose name begins with a dash would still be read
        // as a path.
        EXPECT_EQ(line["arguments"], (nlohmann::json{"extract", "--output=" + at("out").string(), "-y", "-q", "--",
                                                     at("a.zip").string()}));
        EXPECT_EQ(line["cwd"], at("out").string());
        // An empty password arrives as an empty string, while none at all shows as null even
        // though this process has BRENNIX_PASSWORD set.
        if (cases[i].password) {
            EXPECT_EQ(line["password"], *cases[i].password);
        } else {
            EXPECT_TRUE(line["password"].is_null()) << line.dump();
        }
        // Other users can often read a process's command line, so the password must not appear in
        // it.
        EXPECT_EQ(line["cmdline"].dump().find("secret"), std::string::npos);
    }
}

// Part 2 is absent. Neither the fake's record nor the runs folder exists afterwards, so the gap is
// found before a run record is written too.
TEST_F(BrennixRuns, ANumberedSetWithAGapStopsBeforeBrennixStarts) {
    folder.write("set.zip.001", "PK\3\4");
    folder.write("set.zip.003", "PK");
    environment.set("HARVEL_FAKE_BRENNIX_RECORD", at("record").string());
    ExtractOptions options;
    options.destination = folder.path();
    options.limits = limits_for_archive(0);
    const auto result = brennix_in_place(fake_brennix, at("set.zip.001"), at("runs"), std::nullopt, options);
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().is<ExtractError::MissingVolume>()) << test::error_text(result.error());
    EXPECT_EQ(result.error().as<ExtractError::MissingVolume>().number, 2u);
    EXPECT_FALSE(fs::exists(at("record")));
    EXPECT_FALSE(fs::exists(at("runs")));
}

TEST_F(BrennixRuns, ACancelStopsItAndKeepsWhatCameOut) {
    make_source_tree(1000);
    shell("cd src && zip -q -r ../hang.zip .");
    environment.set("HARVEL_FAKE_BRENNIX_HANG_AFTER", "1");
    ExtractOptions options;
    options.destination = folder.path() / "dest";
    options.limits = limits_for_archive(0);
    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    const fs::path staging = options.destination / "hang.brennix-out";
    std::thread canceller([&] {
        // Once its first file is out, it hangs.
        for (int i = 0; i < 3000 && !cancel.load(); ++i) {
            // The error_code forms are used because an exception leaving this thread would end the
            // whole test program.
            std::error_code error;
            if (fs::exists(staging, error) && !fs::is_empty(staging, error)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Also reached after 3000 waits of 10 ms, about 30 seconds, so a run that writes no file
        // is cancelled too.
        cancel.store(true);
    });
    const auto result = brennix_in_place(fake_brennix, at("hang.zip"), at("runs"), std::nullopt, options);
    // Joined before the first ASSERT: one that fails returns at once, and destroying a thread that
    // is still joinable ends the program.
    canceller.join();
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().is<ExtractError::StoppedPartway>()) << test::error_text(result.error());
    EXPECT_EQ(result.error().as<ExtractError::StoppedPartway>().folder, staging);
    EXPECT_EQ(read_run_record(at("runs"), at("hang.zip")), staging);
    // The process may take a moment to go, so it is looked for up to 200 times, 10 ms apart. pgrep
    // exits with 1 when nothing matches, and the archive's full path narrows the match to this
    // test's run.
    for (int i = 0; i < 200; ++i) {
        const auto left = testing::program_output({"pgrep", "-f", at("hang.zip").string()});
        if (left && left->exit_code == 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "Brennix still runs";
}

}  // namespace
}  // namespace harvel::extract
