// 7-Zip run for real on archives it made: its outcomes, the listing that
// keeps it to the limits, the password handed on standard input and never
// on a command line, links it wrote taken out again, and a cancel that
// leaves no process of it behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "extract/external/seven_zip.h"
#include "extract_test_support.h"
#include "i18n/text_pieces.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::extract_into;
using test::run_tool;
using test::tree_of;

// Checks how 7-Zip's error text is turned into an outcome, first on fixed strings without any
// process and then through run_7zip on archives made by the real program. The fixture skips its
// tests when 7-Zip is not installed and gives each extraction a numbered folder of its own. Where
// the command line or the end of a run matters, a shell script takes the program's place or a
// second thread watches the process list. The cancel tests share an atomic flag between that
// thread and the run, and join the thread before they check results.
std::string outcome_text(const ExtractError& error) { return test::error_text(error); }

TEST(SevenZipOutcome, FollowsThePhrasesInOrder) {
    struct Case {
        std::string errors;
        bool password;
        std::string outcome;
    };
    // The same wording gives variant 0 without a password and variant 1 with one, whatever its
    // case. Encryption goes before a missing volume when both appear. Otherwise the first line
    // that is neither blank nor the password prompt becomes the message, trimmed and in lower
    // case, so "  Headers Error  " gives "headers error". An invalid byte turns into U+FFFD, and
    // empty text gets a fixed message.
    const Case cases[] = {
        {"ERROR: WRONG PASSWORD : a.txt", false, "variant 0"},
        {"ERROR: Wrong password : a.txt", true, "variant 1"},
        {"Can not open encrypted archive. Wrong password?", true, "variant 1"},
        {"a.txt is encrypted\nMissing volume : x.7z.002", false, "variant 0"},
        {"Unexpected end of archive", false, "variant 2"},
        {"ERROR: Missing volume : x.7z.002", true, "variant 2"},
        {"\n  \r\n  Headers Error  \r\nsecond line", false, "Damaged: headers error"},
        {"Enter password (will not be echoed):\nData Error in encrypted file", true, "variant 1"},
        {"Enter password (will not be echoed):\nCRC Failed : a.txt", true, "Damaged: crc failed : a.txt"},
        {"bad \xFF byte", false, "Damaged: bad \xEF\xBF\xBD byte"},
        {"", false, "Damaged: 7-Zip failed"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome_text(seven_zip_outcome(c.errors, c.password)), c.outcome) << c.errors;
}

class SevenZipRuns : public test::ArchiveTest {
protected:
    void SetUp() override {
        program = find_7zip();
        // A skip in SetUp keeps the test body from running, so the tests can dereference program
        // without a check.
        if (!program) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs 7zip)";
        make_source_tree(200000);
    }
    test::Extracted extract(const fs::path& archive, std::optional<std::string> password = std::nullopt,
                            ExtractLimits limits = test::roomy_limits, const fs::path& with = {}) {
        // The counter goes up before use, so the first extraction of a test lands in "dest-1". A
        // fresh folder each time keeps one result out of the next one's tree.
        return extract_into(
            at("dest-" + std::to_string(++runs)),
            [&](ExtractContext& c) { return run_7zip(with.empty() ? *program : with, archive, c, password); }, limits);
    }
    std::optional<fs::path> program;
    int runs = 0;
};

TEST_F(SevenZipRuns, ArchivesExtractLike7ZipAndFailByTheirPhrases) {
    // The copy's name starts with a dash, which a command line could take for a switch.
    shell("7zz a -bd plain.7z ./src/* > /dev/null && cp plain.7z ./-x.7z");
    // With -mhe the file names are encrypted too, so "hidden.7z" cannot even be listed without the
    // password, while "locked.7z" can.
    shell("7zz a -bd -psecret locked.7z ./src/* > /dev/null && 7zz a -bd -psecret -mhe hidden.7z ./src/* > /dev/null");
    // The noise is added after the other archives are packed, so it is not part of the expected
    // tree. Random data stored with -mx0 is sure to fill several 1 MiB volumes.
    shell("head -c 3000000 /dev/urandom > src/noise.bin && 7zz a -bd -mx0 -v1m parts.7z ./src/* > /dev/null");
    // Offset 40 lies past the 32-byte start header of a 7z file, so the copy still begins like a
    // sound archive. conv=notrunc keeps the bytes after the overwritten ones.
    shell("cp plain.7z flipped.7z && printf 'XXXXXXXXXXXXXXXXXXXXXXXX' | dd of=flipped.7z bs=1 seek=40 conv=notrunc 2>/dev/null");
    const auto expected = test::seven_zip_tree(at("plain.7z"), at("oracle"));
    struct Case {
        std::string archive;
        std::optional<std::string> password;
        std::string outcome;  // empty: extracted like the oracle
    };
    const Case cases[] = {
        {"plain.7z", std::nullopt, ""},
        {"-x.7z", std::nullopt, ""},
        {"locked.7z", "secret", ""},
        {"hidden.7z", "secret", ""},
        {"locked.7z", "wrong", "variant 1"},
        {"locked.7z", std::nullopt, "variant 0"},
        {"hidden.7z", "wrong", "variant 1"},
        {"hidden.7z", std::nullopt, "variant 0"},
        {"flipped.7z", std::nullopt, "Damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive + " with " + c.password.value_or("no password"));
        const auto extracted = extract(at(c.archive), c.password);
        if (c.outcome.empty()) {
            ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
            EXPECT_EQ(extracted.tree, expected);
            continue;
        }
        ASSERT_FALSE(extracted.result);
        // Only the start is compared, since the text after "Damaged" comes from 7-Zip's own
        // message.
        EXPECT_TRUE(test::error_text(extracted.result.error()).starts_with(c.outcome))
            << test::error_text(extracted.result.error());
    }
    const auto parts = extract(at("parts.7z.001"));
    ASSERT_TRUE(parts.result) << test::error_text(parts.result.error());
    EXPECT_EQ(parts.tree.at("noise.bin"), testing::read_file(src / "noise.bin"));
    fs::remove(at("parts.7z.002"));
    const auto missing = extract(at("parts.7z.001"));
    ASSERT_FALSE(missing.result);
    // The volume number is 0 here, not the 2 of the part that was removed.
    EXPECT_EQ(test::missing_volume(missing.result), 0u) << test::error_text(missing.result.error());
}

TEST_F(SevenZipRuns, TheListingKeepsItToTheLimitsBeforeAnythingIsWritten) {
    shell("7zz a -bd plain.7z ./src/* > /dev/null");
    // The unpacked sizes of the three source files, 200012 bytes together. The limit is held
    // against this sum and not against the much smaller archive.
    const std::uint64_t total = 8 + 200000 + 4;
    // Two entries are allowed and the tree has three files. The byte limit is far too high to
    // matter, so the entry count must be what stops it.
    const auto few = extract(at("plain.7z"), std::nullopt, {1ULL << 30, 2, 64});
    ASSERT_FALSE(few.result);
    EXPECT_TRUE(few.result.error().is<ExtractError::TooManyEntries>());
    EXPECT_TRUE(few.tree.empty());
    // One byte under the sum is refused and reports the full 200012. The last call in this test
    // shows that a limit of exactly the sum still passes.
    const auto small = extract(at("plain.7z"), std::nullopt, {total - 1, 100, 64});
    ASSERT_FALSE(small.result);
    ASSERT_TRUE(small.result.error().is<ExtractError::TooLarge>()) << test::error_text(small.result.error());
    EXPECT_EQ(small.result.error().as<ExtractError::TooLarge>().size, total);
    EXPECT_TRUE(small.tree.empty());
    EXPECT_TRUE(extract(at("plain.7z"), std::nullopt, {total, 100, 64}).result);
}

TEST_F(SevenZipRuns, ThePasswordNeverStandsOnACommandLine) {
    shell("7zz a -bd -psecret-word locked.7z ./src/* > /dev/null");
    // A stand-in that records the command line it was given and the one
    // the kernel shows, then runs the real program.
    const fs::path recorder = at("recording-7zz");
    // The script logs its arguments and then /proc/$$/cmdline, with the NUL separators turned into
    // blanks. It must not read standard input itself, because the password waits there for the
    // real program, which takes over the same process through exec.
    folder.write("recording-7zz", "#!/bin/sh\necho \"$@\" >> '" + at("arguments").string() +
                                      "'\ntr '\\0' ' ' < /proc/$$/cmdline >> '" + at("arguments").string() +
                                      "'\nexec '" + program->string() + "' \"$@\"\n");
    fs::permissions(recorder, fs::perms::owner_all);
    const auto extracted = extract(at("locked.7z"), "secret-word", test::roomy_limits, recorder);
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    // The right content shows that the password did arrive, so its absence from the log cannot
    // come from it never being sent.
    EXPECT_EQ(extracted.tree.at("docs/a.txt"), std::string(200000, 'a'));
    const std::string arguments = testing::read_file(at("arguments"));
    // Confirms that the extraction was logged. Without this, an empty log would pass the next
    // check.
    EXPECT_NE(arguments.find(" x "), std::string::npos) << arguments;
    // Searching for the first part of "secret-word" also catches a password that was split or cut
    // short.
    EXPECT_EQ(arguments.find("secret"), std::string::npos) << arguments;
}

TEST_F(SevenZipRuns, LinksItWroteAreTakenOutAgain) {
    // The -snl switch below stores the link as a link, so /etc itself is not packed. After
    // extraction it must be missing from the tree and listed as left out.
    fs::create_directory_symlink("/etc", src / "etc-link");
    shell("cd src && 7zz a -bd -snl ../links.7z readme.txt etc-link > /dev/null");
    const auto extracted = extract(at("links.7z"));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"readme.txt", "read me\n"}}));
    EXPECT_EQ(extracted.left_out, (std::vector<LeftOut>{{"etc-link", "link"}}));
}

// A sound 7z whose link points out of the folder: 7-Zip refuses to write
// it (code 2, an empty file in its place); the archive is not damaged,
// the link is left out and nothing stands in for it.
TEST_F(SevenZipRuns, ALinkSevenZipRefusesIsLeftOutNotDamage) {
    // The target does not have to exist for the link to be made and packed.
    fs::create_symlink("../../outside", src / "up");
    shell("cd src && 7zz a -bd -snl ../refused.7z readme.txt up > /dev/null");
    const auto extracted = extract(at("refused.7z"));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    // An empty file under the name "up" would show in this map, so equality also proves that
    // nothing was left in the link's place.
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"readme.txt", "read me\n"}}));
    EXPECT_EQ(extracted.left_out, (std::vector<LeftOut>{{"up", "link"}}));
}

TEST_F(SevenZipRuns, AnEntryNamedUpwardsStaysInside) {
    folder.write("x", "up here");
    // Packing from inside "inner" with -spf keeps the entry name as "../x".
    fs::create_directories(at("inner"));
    shell("cd inner && 7zz a -bd -spf ../upward.7z ../x > /dev/null");
    // The original has to go first, or the check after the extraction could not tell it from a
    // file written outside the folder.
    fs::remove(at("x"));
    const auto extracted = extract(at("upward.7z"));
    ASSERT_TRUE(extracted.result) << test::error_text(extracted.result.error());
    EXPECT_FALSE(fs::exists(at("x")));
    EXPECT_FALSE(fs::exists(at("dest-1") / "x"));
    // 7-Zip itself takes the ".." away.
    EXPECT_EQ(extracted.tree, (std::map<std::string, std::string>{{"x", "up here"}}));
}

TEST_F(SevenZipRuns, ARealRunIsCancelledWithItsPasswordNeverShown) {
    // 2 GiB of zeros from a sparse file, a few MB packed.
    shell("truncate -s 2G zeros.bin && 7zz a -bd -mx1 -mmt=on -pkept-secret zeros.7z zeros.bin > /dev/null && "
          "rm zeros.bin");
    const std::string archive = at("zeros.7z").string();
    std::atomic<bool> cancel{false};
    auto staging = make_staging_folder(at("dest"));
    // Checked before the thread exists: a return from here with an unjoined std::thread would end
    // the whole test program.
    ASSERT_TRUE(staging);
    const fs::path written = staging->path() / "zeros.bin";
    ExtractContext context(*staging, test::roomy_limits, &cancel);
    std::string cmdline;
    std::thread canceller([&] {
        // Once the extraction (not the listing) writes, read its command
        // line and cancel it.
        for (int i = 0; i < 6000 && !cancel.load(); ++i) {
            std::error_code error;
            if (fs::exists(written, error)) {
                // The pattern wants the program's path at the start and " x " right after it, so
                // the earlier listing run does not match.
                const auto found = testing::program_output({"pgrep", "-f", "^" + program->string() + " x "});
                if (found && found->exit_code == 0) {
                    const std::string pid(i18n::trim_blanks(found->output.substr(0, found->output.find('\n'))));
                    // Must be read before the cancel, because the /proc entry goes away with the
                    // process.
                    cmdline = testing::read_file("/proc/" + pid + "/cmdline");
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Stands after the loop so that the flag is set even if the process was never found. The
        // run then still ends, and the empty cmdline fails the check below.
        cancel.store(true);
    });
    const auto result = run_7zip(*program, at("zeros.7z"), context, "kept-secret");
    // The thread writes cmdline without a lock, so it may be read only after the join. The join
    // also comes before the first ASSERT, which could otherwise return while the thread is still
    // joinable.
    canceller.join();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<ExtractError::Cancelled>()) << test::error_text(result.error());
    EXPECT_NE(cmdline.find(archive), std::string::npos) << "the run was not seen: " << cmdline;
    EXPECT_EQ(cmdline.find("secret"), std::string::npos) << cmdline;
    // pgrep exits with 1 when nothing matches. The wait allows the killed processes some time to
    // disappear, about 2 seconds of sleep in all.
    for (int i = 0; i < 200; ++i) {
        const auto left = testing::program_output({"pgrep", "-f", archive});
        if (left && left->exit_code == 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "7-Zip still runs after the cancel";
}

TEST_F(SevenZipRuns, ACancelKillsTheWholeRun) {
    // A stand-in that never ends, with a child of its own.
    folder.write("hanging-7zz",
                 "#!/bin/sh\ncase \"$1\" in l) exit 0;; child) while :; do sleep 1; done;; esac\n"
                 "\"$0\" child &\nwhile :; do sleep 1; done\n");
    // Its path is in the command line of both of its processes.
    const std::string marker = at("hanging-7zz").string() + " child";
    fs::permissions(at("hanging-7zz"), fs::perms::owner_all);
    // The content does not matter, as the script never opens the archive. Its "l" branch ends with
    // success and prints nothing, which lets the run go on from the listing to the extraction.
    folder.write("any.7z", "7z");
    std::atomic<bool> cancel{false};
    auto staging = make_staging_folder(at("dest"));
    ASSERT_TRUE(staging);
    ExtractContext context(*staging, test::roomy_limits, &cancel);
    std::thread canceller([&] {
        // Once the stand-in's child runs, the run is under way.
        for (int i = 0; i < 500; ++i) {
            // The marker ends in " child", so it finds the child and not the script that started
            // it. Waiting for the child makes sure that there are two processes to end when the
            // cancel comes.
            const auto found = testing::program_output({"pgrep", "-f", marker});
            if (found && found->exit_code == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cancel.store(true);
    });
    const auto started = std::chrono::steady_clock::now();
    const auto result = run_7zip(at("hanging-7zz"), at("any.7z"), context, std::nullopt);
    canceller.join();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<ExtractError::Cancelled>());
    // Neither process ends by itself, so a run that waited for them would not come back. The
    // generous minute leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    for (int i = 0; i < 200; ++i) {
        // Looks for the child again, since it is the one that would live on if only the process
        // started by run_7zip were killed.
        const auto left = testing::program_output({"pgrep", "-f", marker});
        if (left && left->exit_code == 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "a process of the cancelled run is still there";
}

}  // namespace
}  // namespace harvel::extract
