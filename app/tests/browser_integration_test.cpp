// The installed browsers from Debian's own desktop files, the host
// registration's state over manifests (one written by the real
// harvel-nmhost), and the set-up and start-up repair against a recording
// stand-in host; the extraction queue's volume sets.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/extension/browsers.h"
#include "app/extension/setup.h"
#include "app/moves/volume_sets.h"
#include "ipc/browsers/temp_folder.h"
#include "platform/tests/scoped_environment.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"

namespace harvel::app::extension {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;

// Missing parent folders are made and an existing file is replaced. The stream is a temporary, so
// the text is written out and the file closed by the end of the statement.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// An empty body still makes a program that runs and ends with 0, which is enough where a test
// needs something to be found but not to act.
fs::path executable(const fs::path& file, const std::string& body) {
    write(file, "#!/bin/sh\n" + body);
    ::chmod(file.c_str(), 0755);
    return file;
}

class BrowserIntegrationTest : public ::testing::Test {
protected:
    BrowserIntegrationTest() {
        environment.set("HOME", tree.path().string());
        environment.set("XDG_CONFIG_HOME", (tree.path() / "config").string());
        const char* path = std::getenv("PATH");
        environment.set("PATH", bin().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        fs::create_directories(bin());
    }

    fs::path bin() const { return tree.path() / "bin"; }
    fs::path applications() const { return tree.path() / "applications"; }
    // This and firefox_folder are where the two browsers look for a user's host manifests under
    // the environment set above. They must stay in step with it, since check_at_start is given no
    // folders and finds them itself.
    fs::path chromium_folder() const { return tree.path() / "config/chromium/NativeMessagingHosts"; }
    fs::path firefox_folder() const { return tree.path() / ".mozilla/native-messaging-hosts"; }

    // The user's folders only, each with a machine folder of the tree.
    std::vector<ipc::HostFolder> folders() const {
        // Chromium stands before Firefox, and each user folder is paired with its machine folder;
        // the state tests below build on both.
        return {{chromium_folder(), ipc::ManifestKind::Chromium, tree.path() / "etc/chromium"},
                {firefox_folder(), ipc::ManifestKind::Firefox, tree.path() / "etc/mozilla"}};
    }
    // Writes the manifest whether or not the program exists, so a test can register a host that is
    // gone.
    fs::path manifest(const fs::path& folder, const std::string& program) const {
        const fs::path file = folder / "com.harvel.host.json";
        write(file, "{\"name\": \"com.harvel.host\", \"path\": \"" + program + "\", \"type\": \"stdio\"}");
        return file;
    }

    // A host that records its argument beside itself, waits for "release"
    // when "hold" is there, and exits with the code in "exit" (else 0).
    fs::path stand_in_host() const {
        // The argument is appended, one line per run, so the record shows how often the host ran
        // as well as how. It is written before the wait, and the wait ends by itself after 1200
        // rounds of 0.05 seconds, about a minute, so a failed test leaves no script hanging.
        const fs::path folder = tree.path() / "copy";
        return executable(folder / "harvel-nmhost",
                          "here=$(dirname \"$0\")\necho \"$1\" >> \"$here/record\"\n"
                          "if [ -e \"$here/hold\" ]; then\n"
                          "  n=0; while [ ! -e \"$here/release\" ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n"
                          "fi\n"
                          "echo done\n"
                          "[ -e \"$here/exit\" ] && exit \"$(cat \"$here/exit\")\"\nexit 0\n");
    }
    // A missing record reads as empty text, so "the host did not run" can be checked like any
    // other content.
    std::string record() const {
        std::error_code error;
        const fs::path file = tree.path() / "copy/record";
        return fs::exists(file, error) ? read_file(file) : "";
    }

    // Declared before environment, so it is destroyed after it and the folder still exists while
    // environment is torn down.
    harvel::testing::TempFolder tree;
    platform::test::ScopedEnvironment environment;
};

// Runs a job at once on the caller's thread, noting its name.
launch::ThreadStart inline_start(std::vector<std::string>& names) {
    // The job has ended by the time the call returns, so tests that use this need no waiting. The
    // names are held by reference, so the vector must outlive the returned function.
    return [&names](const std::string& name, launch::Job job) -> std::expected<void, std::string> {
        names.push_back(name);
        job();
        return {};
    };
}

TEST_F(BrowserIntegrationTest, TheInstalledBrowsersComeFromTheirDesktopFiles) {
    // These two are the real files of the installed packages, so the test needs Chromium and
    // Firefox ESR on the machine.
    for (const char* id : {"chromium.desktop", "firefox-esr.desktop"}) {
        ASSERT_TRUE(fs::exists(fs::path("/usr/share/applications") / id)) << id << " is in scripts/setup";
        fs::create_directories(applications());
        fs::copy_file(fs::path("/usr/share/applications") / id, applications() / id);
    }
    // Stand-ins found on PATH by a bare Exec name.
    executable(bin() / "vivaldi-stable", "");
    // The file says Name=V, yet the list below shows "Vivaldi": a browser that is recognised gets
    // its known name, whereas Surfer keeps the one from its file.
    write(applications() / "vivaldi.desktop",
          "[Desktop Entry]\nType=Application\nName=V\nExec=vivaldi-stable %U\nMimeType=x-scheme-handler/https;\n");
    executable(bin() / "surfer", "");
    write(applications() / "surfer.desktop",
          "[Desktop Entry]\nType=Application\nName=Surfer\nExec=surfer %u\nMimeType=x-scheme-handler/http;\n");
    // This file and the next two must each be left out for one reason: NoDisplay is set, the
    // program is not on PATH, or no http or https type is claimed.
    write(applications() / "hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nExec=surfer %u\n"
                                             "NoDisplay=true\nMimeType=x-scheme-handler/https;\n");
    write(applications() / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=no-such-browser\n"
                                           "MimeType=x-scheme-handler/https;\n");
    write(applications() / "viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=surfer\n"
                                             "MimeType=image/png;\n");
    // A later folder's file with the same id stays hidden behind the first.
    write(tree.path() / "later/surfer.desktop", "[Desktop Entry]\nType=Application\nName=Later\nExec=surfer\n"
                                                "MimeType=x-scheme-handler/https;\n");

    const platform::XdgFolders where{.lists = {}, .applications = {applications(), tree.path() / "later"}, .desktops = {}};
    const auto browsers = installed_browsers(where);
    std::vector<std::string> names;
    for (const auto& browser : browsers) names.push_back(browser.name);
    // The names come out in alphabetical order, not in the order the files were written. "Later"
    // is missing because its file has the same id as the surfer.desktop of the first folder.
    EXPECT_EQ(names, (std::vector<std::string>{"Chromium", "Mozilla Firefox", "Surfer", "Vivaldi"}));
    ASSERT_EQ(browsers.size(), 4u);
    EXPECT_EQ(browsers[0].program, fs::path("/usr/bin/chromium"));
    // The bare name in Exec is resolved through PATH, so the result is a full path.
    EXPECT_EQ(browsers[2].program, bin() / "surfer");
}

TEST_F(BrowserIntegrationTest, TheFirstBrokenRegistrationDecidesTheState) {
    using namespace registration;
    // Without a manifest in any of the four folders there is nothing to repair, which is a state
    // of its own and not an error.
    EXPECT_EQ(host_registration_status(folders()), HostRegistration(NotRegistered{}));
    EXPECT_FALSE(holds_registration(folders()));

    const fs::path host = executable(tree.path() / "installed/harvel-nmhost", "");
    // One working registration is enough: Chromium has none at this point, and that does not count
    // as broken.
    manifest(firefox_folder(), host.string());
    EXPECT_EQ(host_registration_status(folders()), HostRegistration(Registered{}));

    const fs::path gone = tree.path() / "removed/harvel-nmhost";
    // A manifest in the machine folder naming a missing program outweighs the working Firefox one.
    manifest(tree.path() / "etc/chromium", gone.string());
    EXPECT_EQ(host_registration_status(folders()), HostRegistration(HostMissing{gone})) << "the computer's counts";

    // The user's manifest is looked at first, so its unreadable text now decides and the machine's
    // manifest no longer shows. CopyGone carries the manifest's path, whereas HostMissing carries
    // that of the program.
    write(chromium_folder() / "com.harvel.host.json", "{not json");
    EXPECT_EQ(host_registration_status(folders()),
              HostRegistration(CopyGone{chromium_folder() / "com.harvel.host.json"}))
        << "the user's hides the computer's";
    // An unreadable manifest still counts as held, so damage does not look like a browser that was
    // left unregistered.
    EXPECT_TRUE(holds_registration(folders()));
}

TEST_F(BrowserIntegrationTest, TheRealHostsRegistrationReadsRegistered) {
    // The host refuses to register from a temporary folder, so it runs from
    // a copy in a folder of the build, or of the user's own cache when the
    // build itself lies in a temporary folder (HOME is the test's tree).
    const std::string name = "registration-test-" + std::to_string(::getpid());
    fs::path place = fs::path(HARVEL_NMHOST).parent_path() / name;
    if (ipc::runs_from_temp_folder(place / "harvel-nmhost")) {
        // The account's home is read from the user database because HOME was pointed at the test's
        // tree, which may itself be a temporary folder.
        place = fs::path(::getpwuid(::getuid())->pw_dir) / ".cache" / name;
    }
    fs::create_directories(place);
    const fs::path host = place / "harvel-nmhost";
    fs::copy_file(HARVEL_NMHOST, host, fs::copy_options::overwrite_existing);
    // The host inherits the changed environment, so its manifests land in the tree, where
    // host_folders then finds them.
    const auto ran = harvel::testing::program_output({host.string(), "--register"});
    std::error_code error;
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(ran->exit_code, 0) << ran->output;
    EXPECT_EQ(host_registration_status(ipc::host_folders(ipc::RegistryRoot::User)),
              HostRegistration(registration::Registered{}));
    // The manifests stay behind when the copy goes, so the same folders now read as HostMissing
    // with the path of the copy.
    fs::remove_all(place, error);
    EXPECT_EQ(host_registration_status(ipc::host_folders(ipc::RegistryRoot::User)),
              HostRegistration(registration::HostMissing{host}));
}

TEST_F(BrowserIntegrationTest, AStartWithARegistrationOfARemovedCopyRepairsItOnce) {
    const fs::path host = stand_in_host();
    // The registered program does not exist, while the host handed to check_at_start does; that
    // difference is what calls for a repair.
    manifest(chromium_folder(), (tree.path() / "removed/harvel-nmhost").string());
    std::vector<std::string> threads;
    check_at_start({.portable = false, .offscreen = false, .temp_folder = false, .program = host.parent_path() / "harvel",
                    .host = host},
                   inline_start(threads));
    EXPECT_EQ(threads, std::vector<std::string>{"repair-browsers"});
    // One line means one run, and the argument is --repair, not the --register a set-up uses.
    EXPECT_EQ(record(), "--repair\n");
    EXPECT_EQ(last_setup_error(), std::nullopt);
}

TEST_F(BrowserIntegrationTest, NoRepairRunsForCopiesThatMustNotRegister) {
    const fs::path host = stand_in_host();
    manifest(chromium_folder(), (tree.path() / "removed/harvel-nmhost").string());
    const StartFacts base{.portable = false, .offscreen = false, .temp_folder = false, .program = {}, .host = host};
    // Each round turns on one flag, portable, then offscreen, then temp_folder, so each must stop
    // the repair by itself. The list of threads stays empty: the decision falls before a thread is
    // started.
    for (StartFacts facts : {base, base, base}) {
        static int round = 0;
        facts.portable = round == 0;
        facts.offscreen = round == 1;
        facts.temp_folder = round == 2;
        ++round;
        std::vector<std::string> threads;
        check_at_start(facts, inline_start(threads));
        EXPECT_EQ(threads, std::vector<std::string>{});
    }
    EXPECT_EQ(record(), "");

    // No browser holds a registration: the thread runs, the host does not.
    fs::remove_all(chromium_folder());
    // Here the thread does start, because whether a registration is held is looked up inside the
    // job and not by the caller.
    std::vector<std::string> threads;
    check_at_start(base, inline_start(threads));
    EXPECT_EQ(threads, std::vector<std::string>{"repair-browsers"});
    EXPECT_EQ(record(), "");
}

TEST_F(BrowserIntegrationTest, TwoQuickSetUpsRegisterOnce) {
    const fs::path host = stand_in_host();
    // The hold keeps the first set-up running until "release" is written; without it the host
    // could end before the second call, which would then start a run of its own.
    write(host.parent_path() / "hold", "");
    // The count is shared by the whole process and other tests raise it too, so it is compared
    // with its value from before and not with a fixed number.
    const std::uint64_t before = setup_generation().load();
    std::atomic<int> repaints{0};
    // The result tells whether a set-up was already running, not whether this one started: the
    // first call gives false and the second true.
    EXPECT_FALSE(start_setup([&] { ++repaints; }, host));
    EXPECT_TRUE(start_setup([&] { ++repaints; }, host)) << "already running";
    EXPECT_TRUE(setup_running().load());
    write(host.parent_path() / "release", "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (setup_generation().load() == before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(setup_generation().load(), before + 1);
    // Waited for separately, as the count may go up before the callback has run. The wait also
    // matters because the callback refers to a local variable of this test.
    while (repaints.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Two callbacks were handed in and one ran: the call that found a set-up running adds no
    // repaint.
    EXPECT_EQ(repaints.load(), 1);
    EXPECT_FALSE(setup_running().load());
    EXPECT_EQ(record(), "--register\n");
}

TEST_F(BrowserIntegrationTest, ASetUpWithoutAThreadCanBeAskedAgain) {
    const fs::path host = stand_in_host();
    // Reports a failure to start and does not run the job, so nothing in the job can clear the
    // running flag.
    const launch::ThreadStart refuse = [](const std::string&, launch::Job) -> std::expected<void, std::string> {
        return std::unexpected(std::string("no threads left"));
    };
    EXPECT_FALSE(start_setup({}, host, refuse));
    // The flag has to be taken back when no thread starts; left set, it would make later calls
    // report a set-up that does not exist.
    EXPECT_FALSE(setup_running().load());
    std::vector<std::string> threads;
    const std::uint64_t before = setup_generation().load();
    // The same call with a thread that starts must go through, and the count rises by one for it.
    EXPECT_FALSE(start_setup({}, host, inline_start(threads)));
    EXPECT_EQ(threads, std::vector<std::string>{"set-up"});
    EXPECT_EQ(setup_generation().load(), before + 1);
}

TEST_F(BrowserIntegrationTest, AFailedSetUpKeepsItsErrorUntilOneSucceeds) {
    const fs::path host = stand_in_host();
    write(host.parent_path() / "exit", "3");
    std::vector<std::string> threads;
    start_setup({}, host, inline_start(threads));
    // The text is made of the command, the exit code and the host's output without its line end,
    // so code 3 with "done" printed reads "--register: 3: done" after the path.
    EXPECT_EQ(last_setup_error(), host.string() + " --register: 3: done");
    fs::remove(host.parent_path() / "exit");
    // The error belongs to the last set-up and not to a history: one success clears it, while the
    // record keeps both runs.
    start_setup({}, host, inline_start(threads));
    EXPECT_EQ(last_setup_error(), std::nullopt);
    EXPECT_EQ(record(), "--register\n--register\n");
}

}  // namespace
}  // namespace harvel::app::extension

namespace harvel::app::extractq {
namespace {

using extract::VolumeStyle;

// Sets the file name and nothing else, so the set and volume in these tests can come from the name
// alone.
model::Item named(const std::string& file_name) {
    model::Item item;
    item.file_name = file_name;
    return item;
}

// Reduces the result to the volume number for the table, and checks on the way that the item given
// back is the one handed in.
std::optional<std::uint32_t> volume_of(std::string_view set, VolumeStyle style, const std::string& file_name) {
    const auto found = same_set_volume(set, style, named(file_name));
    if (!found) return std::nullopt;
    EXPECT_EQ(found->second.file_name, file_name);
    return found->first;
}

// PartRar and Numbered take the number as written, but in the old style movie.rar is volume 1, so
// r00 is 2 and r01 is 3. Names are compared without regard to case, Cyrillic included. The count
// of digits matters: r1, r001 and 7z.01 belong to no set. A "part" without a number is no part
// number, so movie.part.rar is the first volume of the old-style set "movie.part".
TEST(VolumeSetsTest, VolumesJoinTheirSetByStyleAndLowerCaseName) {
    struct Case {
        std::string_view set;
        VolumeStyle style;
        std::string file;
        std::optional<std::uint32_t> volume;
    };
    const Case cases[] = {
        {"Movie", VolumeStyle::PartRar, "Movie.Part01.RAR", 1},
        {"Movie", VolumeStyle::PartRar, "movie.part02.rar", 2},
        {"movie", VolumeStyle::OldRar, "movie.rar", 1},
        {"movie", VolumeStyle::OldRar, "movie.r00", 2},
        {"movie", VolumeStyle::OldRar, "movie.r01", 3},
        {"movie", VolumeStyle::OldRar, "movie.part1.rar", std::nullopt},
        {"movie", VolumeStyle::Numbered, "movie.7z.001", 1},
        {"movie", VolumeStyle::Numbered, "movie.zip.002", 2},
        {"ФИЛЬМ", VolumeStyle::Numbered, "фильм.7z.003", 3},
        {"movie", VolumeStyle::OldRar, "movie.r1", std::nullopt},
        {"movie", VolumeStyle::OldRar, "movie.r001", std::nullopt},
        {"movie", VolumeStyle::Numbered, "movie.7z.01", std::nullopt},
        {"movie.part", VolumeStyle::OldRar, "movie.part.rar", 1},
        {"other", VolumeStyle::PartRar, "movie.part02.rar", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(volume_of(c.set, c.style, c.file), c.volume) << c.file;
    }
}

TEST(VolumeSetsTest, OnlyPathsThatStillExistAreKept) {
    harvel::testing::TempFolder tree;
    const std::filesystem::path kept = tree.write("a.rar", "");
    // The link itself exists but its target does not; such a path must be dropped like one that is
    // gone.
    std::filesystem::create_symlink(tree.path() / "nothing", tree.path() / "broken");
    EXPECT_EQ(existing_paths({tree.path() / "gone.r00", kept, tree.path() / "broken"}),
              std::vector<std::filesystem::path>{kept});
    EXPECT_EQ(existing_paths({tree.path() / "gone"}), std::vector<std::filesystem::path>{});
}

}  // namespace
}  // namespace harvel::app::extractq
