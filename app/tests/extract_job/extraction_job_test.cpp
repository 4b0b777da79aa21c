// The extraction queue's job on real archives: the programs it hands on and
// their test switches, the byte cap below the free space of a small disk,
// an internal fault of the extractor reported as a damaged archive, and the
// volumes moved to the Trash, or into the test folder that stands for it.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <future>
#include <stdexcept>

#include "app/extract/extract_report.h"
#include "app/extract/extraction_job.h"
#include "app/extract/extractors.h"
#include "extract/external/seven_zip.h"
#include "extract/lib/extract_archive.h"
#include "ipc/data_dir.h"
#include "platform/tests/scoped_environment.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"

namespace harvel::app::extractq {
namespace {

namespace fs = std::filesystem;
using extract::ExtractError;

// Names an error for a failed assertion's message. A Damaged error brings its own text; another
// kind gives just its index in the variant, so a printed "variant 2" has to be looked up in the
// order in which ExtractError lists its kinds.
std::string error_name(const ExtractError& error) {
    if (error.is<ExtractError::Damaged>()) return "Damaged: " + error.as<ExtractError::Damaged>().message;
    return "variant " + std::to_string(error.value.index());
}

// Changes into the folder before zipping, so the entries are stored relative to it and a.txt comes
// out directly in the destination. The archive's path must be absolute, since the shell has left
// the test's own directory by then. A failed ASSERT returns from this helper alone; the calling
// test is marked failed but carries on.
void zip_folder(const fs::path& folder, const fs::path& archive) {
    const auto zipped = testing::program_output(
        {"sh", "-c", "cd '" + folder.string() + "' && zip -q -r '" + archive.string() + "' ."});
    ASSERT_TRUE(zipped);
    ASSERT_EQ(zipped->exit_code, 0) << zipped->output;
}

// Gives each test a temporary folder of its own and a guard for the environment variables it sets.
// The guard is declared last, so it is destroyed first: the variables are put back before the
// folder they may point into goes.
class ExtractionJob : public ::testing::Test {
protected:
    // A zipped folder of two files in `where`.
    ExtractJob zipped_job(const fs::path& where, const std::string& name) {
        // The sources stay in the temporary folder rather than in `where`, so on a small disk they
        // take up no room, and the archive's folder holds nothing but the archive before a run.
        const fs::path src = folder.path() / ("src-" + name);
        fs::create_directories(src);
        testing::write_file(src / "a.txt", "first file");
        testing::write_file(src / "b.txt", "second file");
        fs::create_directories(where);
        zip_folder(src, where / name);
        ExtractJob job;
        job.archive = where / name;
        // The volumes are what goes to the Trash after a run, so a single archive lists itself.
        // Tests add to this list or clear it to try other sets.
        job.volumes = {job.archive};
        return job;
    }
    testing::TempFolder folder;
    platform::test::ScopedEnvironment environment;
};

// Both variables change between passes within one process, so the lookups have to read the
// environment at each call; an answer kept from the first pass would fail the later ones. A path
// is handed on as it stands, even when no file is there.
TEST_F(ExtractionJob, TheProgramsFollowTheirTestSwitches) {
    const fs::path bin = folder.path() / "bin";
    fs::create_directories(bin);
    // Copied under the plain name the search looks for, and its folder is put at the front of
    // PATH, so this copy is found before an installed one.
    fs::copy_file(HARVEL_FAKE_BRENNIX, bin / "brennix");
    environment.set("PATH", bin.string() + ":" + std::getenv("PATH"));
    // Saved here, put back at the end; the cases below set them.
    environment.set("QRV_TEST_7ZIP", "");
    environment.set("QRV_TEST_BRENNIX", "");
    struct Case {
        std::optional<std::string> value;  // none: the switch is unset
        std::optional<fs::path> expected;
    };
    // `expected` counts just for the cases that have a value. For the unset case the checks below
    // compare with what the real search finds: 7-Zip wherever this machine has it, and the copy in
    // `bin`.
    const Case cases[] = {
        {std::nullopt, std::nullopt},  // stands for the search's own answer
        {"", std::nullopt},
        {"NONE", std::nullopt},
        {"None", std::nullopt},
        {"/not/there/tool", fs::path("/not/there/tool")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("unset"));
        for (const char* variable : {"QRV_TEST_7ZIP", "QRV_TEST_BRENNIX"}) {
            if (c.value) ::setenv(variable, c.value->c_str(), 1);
            else ::unsetenv(variable);
        }
        EXPECT_EQ(seven_zip_for_ui(), c.value ? c.expected : extract::find_7zip());
        EXPECT_EQ(brennix_for_ui(), c.value ? c.expected : std::optional<fs::path>(bin / "brennix"));
    }
}

TEST_F(ExtractionJob, TheByteCapStaysBelowTheFreeSpace) {
    // Before anything starts a thread: the small disk's namespace is the
    // process's own only while it has one.
    auto disk = testing::TinyDisk::mount(100ULL << 20);
    if (!disk) GTEST_SKIP() << "no small disk here: " << disk.error();
    const ExtractJob job = zipped_job(disk->path(), "small.zip");
    const auto options = extraction_options(job, nullptr);
    // On a disk of 100 MiB the cap comes down to zero, and zero means no room, not "no limit": the
    // run below refuses even the 21 bytes of the two small files as too large.
    EXPECT_EQ(options.limits.max_bytes, 0u);
    EXPECT_EQ(options.destination, disk->path());
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_FALSE(outcome.result);
    EXPECT_TRUE(outcome.result.error().is<ExtractError::TooLarge>()) << error_name(outcome.result.error());
    EXPECT_EQ(outcome.trash, TrashOutcome::NotAsked);

    // On a roomy disk the archive's own limit holds, below the free space.
    const ExtractJob roomy = zipped_job(folder.path() / "dl", "roomy.zip");
    const auto roomy_options = extraction_options(roomy, nullptr);
    // The entry limit depends on the archive's size alone, so it is compared exactly. The byte
    // limit may also be lowered by the free space of the machine running the test, so it is only
    // bounded from both sides.
    EXPECT_EQ(roomy_options.limits.max_entries,
              extract::limits_for_archive(fs::file_size(roomy.archive)).max_entries);
    EXPECT_LE(roomy_options.limits.max_bytes, extract::limits_for_archive(fs::file_size(roomy.archive)).max_bytes);
    EXPECT_GT(roomy_options.limits.max_bytes, 0u);
}

// A zip holding a gibibyte of zeros on a small disk: the refusal names the
// entry's whole size, not the bytes written when the room ran out, and
// nothing of it is left.
TEST_F(ExtractionJob, AZipBombOnASmallDiskIsRefusedWithItsWholeSize) {
    auto disk = testing::TinyDisk::mount(256ULL << 20);
    if (!disk) GTEST_SKIP() << "no small disk here: " << disk.error();
    // The zeros are streamed into the zip in 1024 blocks of 1 MiB, which makes 1 GiB. They never
    // lie unpacked on the disk, where 256 MiB could not hold them.
    const auto packed = testing::program_output(
        {"python3", "-c",
         "import sys, zipfile\n"
         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:\n"
         "    with z.open('zeros.bin', 'w', force_zip64=True) as f:\n"
         "        block = bytes(1 << 20)\n"
         "        for _ in range(1024): f.write(block)\n",
         (disk->path() / "zeros.zip").string()});
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->exit_code, 0) << packed->output;
    ExtractJob job;
    job.archive = disk->path() / "zeros.zip";
    job.volumes = {job.archive};
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_FALSE(outcome.result);
    ASSERT_TRUE(outcome.result.error().is<ExtractError::TooLarge>()) << error_name(outcome.result.error());
    // The size is the entry's full 1 GiB, although the disk has a quarter of that. A count of the
    // bytes written before the stop would come out smaller and mislead the user about how much
    // room is needed.
    EXPECT_EQ(outcome.result.error().as<ExtractError::TooLarge>().size, 1ULL << 30);
    const std::string said = failure_text("zeros.zip", outcome.result.error());
    EXPECT_NE(said.find(": it would write 1.00 GB, more than the "), std::string::npos) << said;
    // Lists the disk's top folder rather than looking for zeros.bin, so a half-written file or a
    // staging folder under another name would fail the test too.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(disk->path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"zeros.zip"});
}

// Unlike the zip case, this one needs the real 7-Zip, both to pack the archive and to list it. The
// listing gives the unpacked size up front, so the refusal can come before a byte is written.
TEST_F(ExtractionJob, A7ZipBombIsRefusedFromItsListingBeforeAnythingIsWritten) {
    auto disk = testing::TinyDisk::mount(256ULL << 20);
    if (!disk) GTEST_SKIP() << "no small disk here: " << disk.error();
    if (!extract::find_7zip()) GTEST_SKIP() << "7-Zip is not installed (scripts/setup installs 7zip)";
    environment.set("QRV_TEST_7ZIP", "");  // the search's own answer
    // 4 GiB of zeros from a sparse file, a few MB packed.
    const auto packed = testing::program_output(
        {"sh", "-c", "cd '" + disk->path().string() +
                         "' && truncate -s 4G zeros.bin && 7zz a -bd -mx1 -mmt=on bomb.7z zeros.bin > /dev/null && "
                         "rm zeros.bin"});
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->exit_code, 0) << packed->output;
    ExtractJob job;
    job.archive = disk->path() / "bomb.7z";
    job.volumes = {job.archive};
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_FALSE(outcome.result);
    ASSERT_TRUE(outcome.result.error().is<ExtractError::TooLarge>()) << error_name(outcome.result.error());
    const auto too_large = outcome.result.error().as<ExtractError::TooLarge>();
    EXPECT_EQ(too_large.size, 4ULL << 30);
    // 128 MiB is half the disk. The packed archive takes only a few MB, so a limit below that
    // shows that a good part of the free space is held back instead of being offered to the
    // extraction.
    EXPECT_LT(too_large.limit, 128ULL << 20);
    const std::string said = failure_text("bomb.7z", outcome.result.error());
    EXPECT_NE(said.find(": it would write 4.00 GB, more than the "), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with(" there is room or reason for")) << said;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(disk->path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"bomb.7z"});
}

// The extractor is passed in as a function, which lets this test throw from inside it. The job
// must turn the exception into an ordinary outcome: on the job's own thread, one that escaped
// would end the whole process. The text reported is a fixed one, not the exception's.
TEST_F(ExtractionJob, AnInternalFaultIsADamagedArchive) {
    const ExtractJob job = zipped_job(folder.path() / "dl", "any.zip");
    const Extractor faulty = [](const fs::path&, const extract::ExtractOptions&)
        -> std::expected<extract::ExtractOutcome, ExtractError> { throw std::length_error("vector too long"); };
    // Deleting is asked for here to show that a failure outweighs it: the Trash step is not
    // reached and the archive stays.
    ExtractJob deleting = job;
    deleting.delete_after = true;
    const auto outcome = run_extraction_job(deleting, nullptr, faulty);
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(error_name(outcome.result.error()), "Damaged: the decoder failed");
    EXPECT_EQ(outcome.trash, TrashOutcome::NotAsked);
    EXPECT_TRUE(fs::exists(job.archive));
}

TEST_F(ExtractionJob, TheVolumesGoToTheTestTrashWithoutReplacingAFile) {
    const fs::path trash = folder.path() / "trash" / "deep";
    environment.set("QRV_TEST_TRASH_DIR", trash.string());
    ExtractJob job = zipped_job(folder.path() / "dl", "photos.zip");
    // A volume that is listed but no longer on disk is passed over; the result is still Moved, not
    // Failed.
    job.volumes.push_back(folder.path() / "dl" / "gone-already.z01");
    job.delete_after = true;
    // With this choice the files land in a folder named after the archive, here dl/photos, instead
    // of beside it.
    job.subfolder = 1;
    fs::create_directories(trash);
    // Takes the archive's name in the trash folder beforehand. The archive must then arrive as
    // "photos (1).zip" and leave the older file's content as it was.
    testing::write_file(trash / "photos.zip", "an older one");
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_TRUE(outcome.result) << error_name(outcome.result.error());
    EXPECT_EQ(outcome.trash, TrashOutcome::Moved);
    EXPECT_EQ(testing::read_file(folder.path() / "dl" / "photos" / "a.txt"), "first file");
    EXPECT_FALSE(fs::exists(job.archive));
    EXPECT_EQ(testing::read_file(trash / "photos.zip"), "an older one");
    EXPECT_TRUE(fs::exists(trash / "photos (1).zip"));

    // Not asked, or a failed extraction: the archive stays.
    ExtractJob kept = zipped_job(folder.path() / "dl", "kept.zip");
    EXPECT_EQ(run_extraction_job(kept, nullptr, extract::extract_archive).trash, TrashOutcome::NotAsked);
    kept.delete_after = true;
    // The flag is already set when the run starts, so it ends with an error. Deleting is asked for
    // by now, so NotAsked below comes from the failed extraction and not from the setting.
    const std::atomic<bool> cancelled{true};
    const auto stopped = run_extraction_job(kept, &cancelled, extract::extract_archive);
    ASSERT_FALSE(stopped.result);
    EXPECT_EQ(stopped.trash, TrashOutcome::NotAsked);
    EXPECT_TRUE(fs::exists(kept.archive));

    // A trash folder that cannot be made fails.
    testing::write_file(folder.path() / "a-file", "x");
    environment.set("QRV_TEST_TRASH_DIR", (folder.path() / "a-file" / "trash").string());
    EXPECT_EQ(run_extraction_job(kept, nullptr, extract::extract_archive).trash, TrashOutcome::Failed);
    EXPECT_TRUE(fs::exists(kept.archive));
}

TEST_F(ExtractionJob, AVolumeOnDiskBeyondTheJobsIsReadAndGoesWithTheSet) {
    // The set was judged whole from the list at two volumes; the third's
    // download, added after, landed before the extraction read the set.
    const fs::path trash = folder.path() / "trash";
    environment.set("QRV_TEST_TRASH_DIR", trash.string());
    // Zipped in a folder of its own, so the unsplit archive does not lie beside the volumes cut
    // from it.
    const std::string bytes = testing::read_file(zipped_job(folder.path() / "zipped", "photos.zip").archive);
    // Rounded up so that three pieces cover the whole file. With 400 bytes a piece is 134: the
    // volumes start at 0, 134 and 268, and substr cuts the last one to the 132 bytes left.
    const std::size_t third = bytes.size() / 3 + 1;
    const fs::path dl = folder.path() / "dl";
    fs::create_directories(dl);
    const auto volume = [&](int number) { return "photos.zip.00" + std::to_string(number); };
    ExtractJob job;
    for (int number = 1; number <= 3; ++number) {
        testing::write_file(dl / volume(number), bytes.substr((number - 1) * third, third));
        // The third volume is written to disk but kept out of the job. The extraction needs its
        // bytes to succeed, so it has to find the file by itself, and the Trash step must then
        // take it along.
        if (number < 3) job.volumes.push_back(dl / volume(number));
    }
    job.archive = job.volumes.front();
    job.delete_after = true;
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_TRUE(outcome.result) << error_name(outcome.result.error());
    EXPECT_EQ(testing::read_file(outcome.result->folder / "b.txt"), "second file");
    EXPECT_EQ(outcome.trash, TrashOutcome::Moved);
    for (int number = 1; number <= 3; ++number) {
        EXPECT_TRUE(fs::exists(trash / volume(number))) << volume(number);
        EXPECT_FALSE(fs::exists(dl / volume(number))) << volume(number);
    }
}

TEST_F(ExtractionJob, TheVolumesGoToTheDesktopTrash) {
    // GLib reads XDG_DATA_HOME once, at its first use.
    const fs::path data_home = folder.path() / "xdg-data";
    fs::create_directories(data_home);
    environment.set("XDG_DATA_HOME", data_home.string());
    environment.set("QRV_TEST_TRASH_DIR", "");
    ExtractJob job = zipped_job(folder.path() / "dl", "photos.zip");
    job.delete_after = true;
    // An empty list is allowed: the archive itself is still moved.
    job.volumes.clear();  // the archive alone
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_TRUE(outcome.result) << error_name(outcome.result.error());
    EXPECT_EQ(outcome.trash, TrashOutcome::Moved);
    EXPECT_FALSE(fs::exists(job.archive));
    // A separate program, which inherits XDG_DATA_HOME and so reads the test's own trash. It
    // prints the place a file came from, which shows that the entry could be restored there.
    const auto listed = testing::program_output({"trash-list"});
    ASSERT_TRUE(listed);
    EXPECT_NE(listed->output.find(" " + job.archive.string()), std::string::npos) << listed->output;
}

TEST_F(ExtractionJob, AnInPlaceRunLeavesNothingToTrash) {
    const fs::path data = folder.path() / "data";
    environment.set("QRV_DATA_DIR", data.string());
    // The data folder is found once per process.
    if (ipc::data_dir() != data) GTEST_SKIP() << "the data folder was found before; run this case on its own";
    environment.set("QRV_TEST_BRENNIX", HARVEL_FAKE_BRENNIX);
    environment.set("QRV_TEST_TRASH_DIR", (folder.path() / "trash").string());
    ExtractJob job = zipped_job(folder.path() / "dl", "photos.zip");
    job.delete_after = true;
    // An in-place run uses the archive up while extracting. It reports archive_gone, and the Trash
    // step is then skipped although deleting was asked for; even the trash folder is not created.
    job.in_place = true;
    job.subfolder = 1;
    const auto outcome = run_extraction_job(job, nullptr, extract::extract_archive);
    ASSERT_TRUE(outcome.result) << error_name(outcome.result.error());
    EXPECT_TRUE(outcome.result->archive_gone);
    EXPECT_EQ(outcome.trash, TrashOutcome::NotAsked);
    EXPECT_EQ(testing::read_file(folder.path() / "dl" / "photos" / "b.txt"), "second file");
    EXPECT_TRUE(fs::exists(data / "brennix-runs"));
    EXPECT_FALSE(fs::exists(folder.path() / "trash"));
}

// The attribute's text, none when the file has none.
std::optional<std::string> attribute(const fs::path& file, const char* name) {
    // The value comes back without a closing zero, so the string is built from the returned
    // length. A value longer than this buffer makes the call fail and reads here as if the
    // attribute were missing.
    char value[512];
    const ssize_t got = ::getxattr(file.c_str(), name, value, sizeof value);
    if (got < 0) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(got));
}

TEST_F(ExtractionJob, RunsOnItsOwnThreadAndMarksThePlacedFiles) {
    ExtractJob job = zipped_job(folder.path() / "dl", "photos.zip");
    job.address = "https://user:pw@files.example/photos.zip";
    job.referrer = "https://files.example/page";
    job.subfolder = 1;
    auto slot = ExtractJobSlot::make_empty();
    // Shared with the callback, so the promise outlives this test's wait if the thread is late. It
    // can be set once only: a second wake would throw on the job's thread.
    auto woken = std::make_shared<std::promise<std::string>>();
    auto wake_seen = woken->get_future();
    spawn_extraction_job(job, slot, std::make_shared<const std::atomic<bool>>(false), wake_calling([woken] {
                             char name[16] = {};
                             pthread_getname_np(pthread_self(), name, sizeof name);
                             woken->set_value(name);
                         }));
    // The slot is taken right after the wake, without another wait, so the job must fill the slot
    // before it wakes the window.
    ASSERT_EQ(wake_seen.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(wake_seen.get(), "extract");
    const auto outcome = slot->take();
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->result) << error_name(outcome->result.error());
    EXPECT_EQ(outcome->result->files, 2u);
    const fs::path placed = folder.path() / "dl" / "photos" / "a.txt";
    ASSERT_TRUE(fs::exists(placed));
    // Tries an attribute on the archive, which lies in the same tree as the placed files. Where
    // that fails, the two checks below could not hold; the thread and the extraction have already
    // been checked by then.
    if (::setxattr(job.archive.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no attributes";
    // The user and password in the job's address must not reach the file's attribute, which stays
    // with the file and can be read by others who get it.
    EXPECT_EQ(attribute(placed, "user.xdg.origin.url"), "https://files.example/photos.zip");
    EXPECT_EQ(attribute(placed, "user.xdg.referrer.url"), "https://files.example/page");
}

}  // namespace
}  // namespace harvel::app::extractq
