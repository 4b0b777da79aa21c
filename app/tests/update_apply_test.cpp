// The program's own update on disk: which release file fits which copy,
// a release tarball (made by bsdtar, with a "data" folder, a climbing name
// and a link in it) unpacked over a program folder made here, the roll-back
// of a move that fails part-way, the hand-over to the package installer,
// the next start's clean-up of exactly what the update left, and that
// start's wait for the old instance's lock.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/headless/hand_over.h"
#include "app/helpers/update_leftovers.h"
#include "app/update/apply_update.h"
#include "app/update/update_assets.h"
#include "app/update/update_unpack.h"
#include "ipc/data_dir.h"
#include "platform/programs/child_program.h"
#include "testing/temp_folder.h"

namespace harvel::app::update {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;
using namespace std::chrono_literals;

// A program that records the arguments it was started with beside itself.
constexpr std::string_view recording_program =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started-with.tmp\"\n"
    "mv \"$(dirname \"$0\")/started-with.tmp\" \"$(dirname \"$0\")/started-with\"\n";

// A program that can't be started and one that ends with a non-zero exit code both fail here.
// ASSERT_TRUE needs a void function and leaves this helper alone, so the calling test goes on with
// the failure recorded.
void run(const std::vector<std::string>& command) {
    const auto ran = platform::run_program(command, platform::ProgramLookup::on_path);
    ASSERT_TRUE(ran && *ran == 0) << command.front();
}

// Polls up to 100 times, 50 ms apart, so about 5 s, then gives an empty string that fails the
// caller's comparison. Once the file exists its text is whole, because the recording program
// writes a ".tmp" file and renames it.
std::string waited_for(const fs::path& file) {
    for (int i = 0; i < 100 && !fs::exists(file); ++i) std::this_thread::sleep_for(50ms);
    return fs::exists(file) ? read_file(file) : std::string();
}

std::vector<tools::Asset> assets_named(std::initializer_list<std::string> names) {
    std::vector<tools::Asset> assets;
    for (const std::string& name : names) assets.push_back({name, "https://releases.test/" + name});
    return assets;
}

TEST(UpdateAssets, EachKindAndProcessorNamesItsFiles) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t processor;
        std::vector<std::string> names;
    };
    // Where two names are given their order counts: the plain build stands before the experimental
    // one. An empty list means that nothing fits, by kind (8 and 9) or by processor (3 with 2, 7
    // with 255).
    const Case cases[] = {
        {7, 0, {"Harvel-2.0.1-linux-x86_64.tar.gz", "Harvel-2.0.1-linux-x86_64-experimental.tar.gz"}},
        {7, 1, {"Harvel-2.0.1-linux-arm64.tar.gz"}},
        {1, 0, {"Harvel-2.0.1-linux-x86_64.tar.gz", "Harvel-2.0.1-linux-x86_64-experimental.tar.gz"}},
        {0, 0, {"Harvel-2.0.1-setup.exe"}},
        {0, 2, {"Harvel-2.0.1-setup-x86.exe"}},
        {2, 1, {"Harvel-2.0.1-arm64.zip"}},
        {4, 0, {"Harvel-2.0.1-linux-x86_64.AppImage", "Harvel-2.0.1-linux-x86_64-experimental.AppImage"}},
        {5, 0, {"Harvel-2.0.1-linux-x86_64.deb", "Harvel-2.0.1-linux-x86_64-experimental.deb"}},
        {6, 1, {"Harvel-2.0.1-linux-arm64.rpm"}},
        {3, 0, {"Harvel-2.0.1-macos-x86_64.dmg", "Harvel-2.0.1-macos-x86_64-experimental.dmg"}},
        {3, 2, {}},
        {8, 0, {}},
        {9, 0, {}},
        {7, 255, {}},
    };
    // The casts to int make a failure show numbers; a std::uint8_t would be streamed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(update_asset_names(c.kind, c.processor, "2.0.1"), c.names) << int(c.kind) << "/" << int(c.processor);
}

TEST(UpdateAssets, OnlyASignedReleaseOffersAFileNamedExactly) {
    const std::string plain = "Harvel-2.0.1-linux-x86_64.tar.gz";
    const std::string experimental = "Harvel-2.0.1-linux-x86_64-experimental.tar.gz";
    struct Case {
        std::vector<tools::Asset> assets;
        std::optional<std::string> picked;
    };
    // In the first case the experimental file comes first among the assets and the plain one is
    // still picked, so the order of the wanted names decides, not that of the release. The next
    // two each lack one of the checksum list and its signature, and the last differs only in a
    // small "h".
    const Case cases[] = {
        {assets_named({"SHA256SUMS.txt", "SHA256SUMS.txt.sig", experimental, plain}), plain},
        {assets_named({"SHA256SUMS.txt", "SHA256SUMS.txt.sig", experimental}), experimental},
        {assets_named({"SHA256SUMS.txt", plain}), std::nullopt},
        {assets_named({"SHA256SUMS.txt.sig", plain}), std::nullopt},
        {assets_named({"SHA256SUMS.txt", "SHA256SUMS.txt.sig", "harvel-2.0.1-linux-x86_64.tar.gz"}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pick_update_asset(7, "2.0.1", c.assets), c.picked);
    // A version that would make a path names no file.
    EXPECT_EQ(pick_update_asset(7, "../2", assets_named({"SHA256SUMS.txt", "SHA256SUMS.txt.sig",
                                                          "Harvel-../2-linux-x86_64.tar.gz"})),
              std::nullopt);
    // Kind 8 has no file names, so even a complete signed release offers it nothing.
    EXPECT_EQ(pick_update_asset(8, "2.0.1", assets_named({"SHA256SUMS.txt", "SHA256SUMS.txt.sig", plain})),
              std::nullopt);
}

TEST(UpdateAssets, AFileNameIsOnePlainName) {
    // Dots are refused only as the whole name "." or "..": "..x" is an ordinary file name.
    for (std::string_view name : {"Harvel-2.0.1-linux-x86_64.tar.gz", "a.old", "..x"})
        EXPECT_TRUE(is_plain_file_name(name)) << name;
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of "a\0b" at three characters. Built from a plain C string
    // the view would end at the zero and hold "a", a good name, and the check would fail.
    for (std::string_view name : {""sv, "."sv, ".."sv, "../x"sv, "a/b"sv, "a\\b"sv, "c:x"sv, "a\0b"sv})
        EXPECT_FALSE(is_plain_file_name(name)) << name;
}

// Each test gets a fresh temporary folder with the program folder and the data folder side by side
// in it. The files put there by SetUp stand for an installed copy that the user has added to.
class ApplyUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program_folder() / "data");
        write_file(program_folder() / "harvel", "#!/bin/sh\nexit 0\n");
        // 0750 differs on purpose from the 0755 given to the release's program, so a test can tell
        // whose access rights the new file ended up with.
        fs::permissions(program_folder() / "harvel", fs::perms(0750));
        // This file and "data/y.old" end in ".old" without coming from an update. A clean-up that
        // went by the ending instead of by the recorded list would delete them.
        write_file(program_folder() / "notes.old", "the user's own notes");
        write_file(program_folder() / "data" / "y.old", "the user's data");
        write_file(program_folder() / "readme.txt", "old readme");
        fs::create_directories(data() / "updates");
    }

    fs::path program_folder() const { return folder_.path() / "program"; }
    fs::path data() const { return folder_.path() / "data-folder"; }
    fs::path updates() const { return data() / "updates"; }

    // A release tarball of `files` below its top folder "Harvel-2.0.1",
    // with "../x" and a link entry beside them.
    fs::path tarball(const std::vector<std::pair<std::string, std::string>>& files) const {
        // The source folder is emptied first, so a second call in one test doesn't carry over
        // files of the first.
        const fs::path source = folder_.path() / "release";
        fs::remove_all(source);
        for (const auto& [name, bytes] : files) {
            // A name may hold folders: for "lib/extra.so" this makes "Harvel-2.0.1/lib" before the
            // file is written.
            fs::create_directories((source / "Harvel-2.0.1" / name).parent_path());
            write_file(source / "Harvel-2.0.1" / name, bytes);
        }
        // `files` must have an entry "harvel": fs::permissions throws when the file isn't there.
        fs::permissions(source / "Harvel-2.0.1" / "harvel", fs::perms(0755));
        write_file(source / "climber", "outside");
        fs::create_symlink("/etc/passwd", source / "Harvel-2.0.1" / "link");
        const fs::path archive = updates() / "Harvel-2.0.1-linux-x86_64.tar.gz";
        // The -s rule renames the entry "climber" to "../x" as the archive is written, so nothing
        // has to lie outside the source folder on disk. Its ^ and $ keep it from touching the
        // names below "Harvel-2.0.1".
        run({"bsdtar", "-czPf", archive.string(), "-C", source.string(), "-s", "|^climber$|../x|", "Harvel-2.0.1",
             "climber"});
        return archive;
    }

    // The outcome has three forms: false for a program that was replaced and restarted, true for a
    // package handed to the system's installer, and an error text. `cancelled` is fixed before the
    // call, so the flag is already set when the work begins.
    ApplyOutcome apply(const fs::path& file, std::uint8_t kind, bool cancelled = false) const {
        return apply_update({.file = file,
                             .cancel = std::make_shared<std::atomic<bool>>(cancelled),
                             .kind = kind,
                             .program = program_folder() / "harvel",
                             .updates = updates()});
    }

    TempFolder folder_;
};

TEST_F(ApplyUpdate, ATarballLandsOverTheProgramWithOldCopiesAndRestartsIt) {
    // The user's own "readme.txt.old": the replaced readme takes a free name.
    write_file(program_folder() / "readme.txt.old", "the user's old readme");
    const fs::path archive = tarball({{"harvel", std::string(recording_program)},
                                      {"readme.txt", "new readme"},
                                      {"lib/extra.so", "new library"},
                                      {"data/x", "not for the user's data"}});
    // Everything below depends on this one call. The checks of the files come first, then the wait
    // for the restarted program, then the recorded list, and the clean-up last because it removes
    // both the old copies and the list.
    const ApplyOutcome outcome = apply(archive, 7);
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_FALSE(*outcome) << "restarted, not handed to a package installer";

    EXPECT_EQ(read_file(program_folder() / "harvel"), recording_program);
    EXPECT_EQ(fs::status(program_folder() / "harvel").permissions(), fs::perms(0750)) << "the replaced file's access";
    // The old program lives on under the first free name, here "harvel.old", since SetUp makes no
    // such file.
    EXPECT_EQ(read_file(program_folder() / "harvel.old"), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(read_file(program_folder() / "readme.txt"), "new readme");
    EXPECT_EQ(read_file(program_folder() / "readme.txt.old"), "the user's old readme");
    // "readme.txt.old" is taken by the user, so the old readme goes to the next name,
    // "readme.txt.1.old".
    EXPECT_EQ(read_file(program_folder() / "readme.txt.1.old"), "old readme");
    EXPECT_EQ(read_file(program_folder() / "lib" / "extra.so"), "new library");
    EXPECT_FALSE(fs::exists(program_folder() / "data" / "x")) << "a portable copy's data is never replaced";
    EXPECT_FALSE(fs::exists(fs::symlink_status(program_folder() / "link")));
    // Where "../x" would land depends on the folder it is resolved against: beside the program
    // folder from there, in "updates" from a folder just below it, in the data folder from
    // "updates" itself. All three places are looked at.
    EXPECT_FALSE(fs::exists(folder_.path() / "x"));
    EXPECT_FALSE(fs::exists(updates() / "x"));
    EXPECT_FALSE(fs::exists(data() / "x"));
    // The record has one argument per line, so this text means exactly one argument. The old
    // program only exits, so a record also proves that the new one was started.
    EXPECT_EQ(waited_for(program_folder() / "started-with"), "/updated\n");

    // The list must be read before the clean-up, which deletes the folder it is in.
    const std::string listed = read_file(updates() / "replaced.json");
    EXPECT_NE(listed.find("\"harvel.old\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"readme.txt.1.old\""), std::string::npos) << listed;
    // The user's own copy must not be listed, as the clean-up would then delete it.
    EXPECT_EQ(listed.find("\"readme.txt.old\""), std::string::npos) << listed;
    EXPECT_EQ(listed.find("notes.old"), std::string::npos) << listed;

    // Stands for the next start of the program: it is given only the data folder and finds the
    // program folder's old copies from there.
    cleanup_after_update(data());
    EXPECT_FALSE(fs::exists(program_folder() / "harvel.old"));
    EXPECT_FALSE(fs::exists(program_folder() / "readme.txt.1.old"));
    EXPECT_EQ(read_file(program_folder() / "readme.txt.old"), "the user's old readme");
    EXPECT_EQ(read_file(program_folder() / "notes.old"), "the user's own notes");
    EXPECT_EQ(read_file(program_folder() / "data" / "y.old"), "the user's data");
    EXPECT_EQ(read_file(program_folder() / "harvel"), recording_program);
    EXPECT_FALSE(fs::exists(updates()));
}

TEST_F(ApplyUpdate, AMoveThatFailsPartWayPutsEveryOldFileBack) {
    // "harvel", "lib/…" and "readme.txt" come before "sub", which meets a
    // folder with files in it where a file should go.
    fs::create_directories(program_folder() / "sub");
    write_file(program_folder() / "sub" / "kept", "in the way");
    // The user's own copies beside the replaced files stay as they are.
    write_file(program_folder() / "harvel.old", "the user's old program");
    // With both ".old" names taken, the replaced files must be set aside under other names. A
    // roll-back that took its files from "harvel.old" or "readme.txt.old" would put the user's
    // copies in the program's place.
    write_file(program_folder() / "readme.txt.old", "the user's old readme");
    const fs::path archive = tarball({{"harvel", std::string(recording_program)},
                                      {"lib/extra.so", "new library"},
                                      {"readme.txt", "new readme"},
                                      {"sub", "a file"},
                                      {"zz.txt", "never reached"}});
    const ApplyOutcome outcome = apply(archive, 7);
    ASSERT_FALSE(outcome);
    // Only the fixed beginning is compared; what follows the colon is left open.
    EXPECT_TRUE(outcome.error().starts_with("its files could not be written: ")) << outcome.error();

    EXPECT_EQ(read_file(program_folder() / "harvel"), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(read_file(program_folder() / "readme.txt"), "old readme");
    EXPECT_EQ(read_file(program_folder() / "harvel.old"), "the user's old program");
    EXPECT_EQ(read_file(program_folder() / "readme.txt.old"), "the user's old readme");
    EXPECT_EQ(read_file(program_folder() / "sub" / "kept"), "in the way");
    // "lib" wasn't there before the update, so the roll-back must remove the new folder as well as
    // the file in it.
    EXPECT_FALSE(fs::exists(program_folder() / "lib"));
    EXPECT_FALSE(fs::exists(program_folder() / "zz.txt"));
    // Looks for set-aside copies left behind, such as "readme.txt.1.old". The four names left out
    // are the user's own, made by SetUp and above.
    for (const auto& entry : fs::recursive_directory_iterator(program_folder())) {
        const std::string name = entry.path().filename().string();
        const bool ours = entry.path().extension() == ".old" && name != "notes.old" && name != "y.old" &&
                          name != "harvel.old" && name != "readme.txt.old";
        EXPECT_FALSE(ours) << entry.path();
    }
    EXPECT_FALSE(fs::exists(program_folder() / "started-with"));
}

// The flag is set from the start and the new program is still in place at the end: cancelling is
// honoured between the move of the files and the restart, and doesn't roll the files back. Kind 1
// takes the same tarball road as kind 7.
TEST_F(ApplyUpdate, CancelledBeforeTheRestartTheFilesStayAndNothingStarts) {
    const fs::path archive = tarball({{"harvel", std::string(recording_program)}});
    const ApplyOutcome outcome = apply(archive, 1, true);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "cancelled");
    EXPECT_EQ(read_file(program_folder() / "harvel"), recording_program);
    // An absence can't be waited for, so a program started by mistake gets 200 ms to leave its
    // record.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(program_folder() / "started-with"));
}

TEST_F(ApplyUpdate, OtherKindsAreRefusedWithTheirTexts) {
    const fs::path file = updates() / "Harvel-2.0.1-setup.exe";
    // The file exists, so the refusals below come from the kind and not from a missing file.
    write_file(file, "not for here");
    struct Case {
        std::uint8_t kind;
        std::string_view text;
    };
    const Case cases[] = {
        {8, "installed by the system's package manager: update it there"},
        {9, "built from source: update it from the repository"},
        {0, "not an update for this system"},
        {2, "not an update for this system"},
        {3, "not an update for this system"},
    };
    for (const Case& c : cases) {
        const ApplyOutcome outcome = apply(file, c.kind);
        ASSERT_FALSE(outcome) << int(c.kind);
        EXPECT_EQ(outcome.error(), c.text);
    }
    // A bare "harvel" has no parent path, so there is no folder to unpack over, although the kind
    // is one that can be updated.
    const ApplyOutcome nowhere = apply_update({.file = file,
                                               .cancel = std::make_shared<std::atomic<bool>>(false),
                                               .kind = 7,
                                               .program = fs::path("harvel"),
                                               .updates = updates()});
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error(), "no program folder");
    EXPECT_EQ(fresh_unpack_folder(std::nullopt).error(), "no data folder");
}

// PATH changed for one test, put back after it.
class PathFirst {
public:
    // The value is copied into a string before setenv runs, because the pointer from getenv may
    // not survive a change of the environment. The change holds for the whole process and is
    // inherited by the programs it starts.
    explicit PathFirst(const fs::path& folder) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", (folder.string() + ":" + saved_).c_str(), 1);
    }
    // Runs also when an ASSERT leaves the test early, so later tests don't find the fake program
    // first.
    ~PathFirst() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST_F(ApplyUpdate, APackageGoesToThePackageInstaller) {
    const fs::path bin = folder_.path() / "bin";
    fs::create_directories(bin);
    const fs::path record = folder_.path() / "opened";
    // The script writes its arguments to `record`, then exits with OPEN_EXIT, or 0 when that isn't
    // set. The test can so choose success or failure without rewriting the script.
    write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + record.string() + "\nexit ${OPEN_EXIT:-0}\n");
    fs::permissions(bin / "xdg-open", fs::perms(0755));
    PathFirst path(bin);
    const fs::path package = updates() / "Harvel-2.0.1-linux-x86_64.deb";
    write_file(package, "a package");

    const ApplyOutcome opened = apply(package, 5);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_TRUE(*opened) << "only opened in the package installer";
    // One line means one argument, the package's path. The record is read without waiting, as the
    // outcome depends on the opener's exit code and so comes after it has ended.
    EXPECT_EQ(read_file(record), package.string() + "\n");

    ::setenv("OPEN_EXIT", "3", 1);
    // The opener now exits with 3, which must become an error and not "handed over". The variable
    // is removed before the ASSERT, so a failure can't leave it set for other tests.
    const ApplyOutcome refused = apply(package, 6);
    ::unsetenv("OPEN_EXIT");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the system's package installer couldn't be opened");
}

TEST_F(ApplyUpdate, AnAppImageIsReplacedAndStarted) {
    const fs::path image = program_folder() / "Harvel.AppImage";
    write_file(image, "old image");
    write_file(program_folder() / "Harvel.AppImage.old", "the user's old image");
    const fs::path fresh = updates() / "Harvel-2.0.1-linux-x86_64.AppImage";
    write_file(fresh, std::string(recording_program));
    ::setenv("APPIMAGE", image.c_str(), 1);
    // The image to replace is named by APPIMAGE, not by the request, whose program is still
    // "harvel" in the program folder.
    const ApplyOutcome outcome = apply(fresh, 4);
    ::unsetenv("APPIMAGE");
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(read_file(image), recording_program);
    // The test sets no access rights on either image, so 0755 has to come from the update; without
    // the execute bits the new image couldn't be started.
    EXPECT_EQ(fs::status(image).permissions(), fs::perms(0755));
    EXPECT_EQ(read_file(program_folder() / "Harvel.AppImage.1.old"), "old image");
    EXPECT_EQ(waited_for(program_folder() / "started-with"), "/updated\n");
    cleanup_after_update(data());
    EXPECT_FALSE(fs::exists(program_folder() / "Harvel.AppImage.1.old"));
    // The user's copy had the first name, so the update used "Harvel.AppImage.1.old", and only
    // that one is cleaned up.
    EXPECT_EQ(read_file(program_folder() / "Harvel.AppImage.old"), "the user's old image");
    EXPECT_TRUE(fs::exists(program_folder() / "notes.old"));
}

TEST(UpdateStart, OnlyTheWholeSwitchMeansAfterAnUpdate) {
    struct Case {
        std::vector<std::string> arguments;
        bool after;
    };
    // The switch is compared without regard to case and may stand after other arguments, but it
    // must be a whole argument: "/updated=1" and "updated" don't count.
    const Case cases[] = {
        {{"/updated"}, true},
        {{"https://a.test/f", "/UPDATED"}, true},
        {{"/Updated"}, true},
        {{"/updated=1"}, false},
        {{"updated"}, false},
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(after_update(c.arguments), c.after) << ::testing::PrintToString(c.arguments);
}

// A child holding the data folder's instance lock for `seconds`.
class LockHolder {
public:
    LockHolder(const fs::path& folder, double seconds) {
        const fs::path ready = folder / "holding";
        // The second holder uses the same folder. With the first one's "holding" file still there,
        // the wait below would end before the new child had the lock.
        fs::remove(ready);
        // The "holding" file is made after flock has returned, so seeing it means that the lock is
        // held. The lock goes when the child exits, after its sleep.
        const std::string script = "import fcntl,sys,time,os\n"
                                   "f=open(sys.argv[1],'a')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                   "open(sys.argv[2],'w').close()\ntime.sleep(float(sys.argv[3]))\n";
        // run_program blocks until the child ends, hence the thread. The captures are copies
        // because the constructor's locals are gone while the thread still runs.
        child_ = std::thread([=] {
            platform::run_program({"python3", "-c", script, (folder / "instance.lock").string(), ready.string(),
                                   std::to_string(seconds)},
                                  platform::ProgramLookup::on_path);
        });
        for (int i = 0; i < 200 && !fs::exists(ready); ++i) std::this_thread::sleep_for(20ms);
    }
    // Waits for the child's end, so the next holder finds the lock free.
    ~LockHolder() { child_.join(); }

private:
    std::thread child_;
};

TEST(UpdateStart, TheOldInstanceIsWaitedForUpToTheLimit) {
    TempFolder folder;
    ipc::set_data_dir(folder.path());
    {
        LockHolder holder(folder.path(), 2);
        const auto started = std::chrono::steady_clock::now();
        auto lock = wait_for_instance_lock(3s);
        EXPECT_TRUE(lock.has_value()) << "the old instance let go within the limit";
        // The lock is held for 2 s, but the clock starts only after the "holding" file was
        // noticed, so the bound is a looser 1 s. It still shows that the call waited.
        EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
    }
    {
        // Held for 5 s against a limit of 3 s, so the wait gives up first. Leaving the block then
        // takes the rest of the child's sleep.
        LockHolder holder(folder.path(), 5);
        const auto started = std::chrono::steady_clock::now();
        auto lock = wait_for_instance_lock(3s);
        EXPECT_FALSE(lock.has_value()) << "still held after the limit";
        EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
    }
}

}  // namespace
}  // namespace harvel::app::update
