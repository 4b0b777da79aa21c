// Every request's dialog as the desktop receives it: the recipes through
// the dialog job to the desktop stand-in's file chooser on a private
// session bus, and to a recording zenity first on PATH when there is no
// portal; then the answers each service can give.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/child_process.h"
#include "testing/temp_folder.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"

namespace harvel::ui::pickers {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

// A filter as the service must receive it. The globs are spelled out in full, with both cases of
// each letter, so the expectation does not reuse the code that makes them.
struct Filter {
    std::string name;
    std::vector<std::string> globs;
};

// One request and what the desktop must be told about it. An unset title, folder or name is an
// expectation too: portal_call_of and zenity_call_of then leave out the folder or name, and zenity
// gets no title argument.
struct Case {
    std::string id;
    RecipeFill fill;
    PickKind kind;
    std::optional<std::string> title;
    std::vector<Filter> filters;
    std::optional<std::string> folder;
    std::optional<std::string> name;
};

const std::vector<std::string> txt{"*.[tT][xX][tT]"};
const std::vector<std::string> torrent{"*.[tT][oO][rR][rR][eE][nN][tT]"};

RecipeFill folder_fill(fs::path folder) {
    RecipeFill fill;
    fill.folder = std::move(folder);
    return fill;
}

class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        report_ = folder_->path() / "report";
        auto child = testing::ChildProcess::spawn({"/usr/bin/python3", HARVEL_DESKTOP_STAND_IN, report_.string()},
                                                  folder_->path() / "stand_in.log");
        if (child) stand_in_ = new testing::ChildProcess(std::move(*child));
        until([] { return fs::exists(report_.string() + ".ready"); });
        // Kept because use_portal(false) overwrites the variable, and use_portal(true) has to put
        // the real address back.
        bus_ = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // The recording zenity, alone on PATH.
        fs::create_directories(folder_->path() / "bin");
        fs::copy_file(HARVEL_RECORDING_ZENITY, folder_->path() / "bin" / "zenity");
        ::setenv("ZENITY_RECORD", (folder_->path() / "zenity.log").c_str(), 1);
        fs::create_directories(folder_->path() / "existing");
        fs::create_directories(folder_->path() / "wal");
        // The theme recipe's gate asks for this very file, so it must exist for the wal folder to
        // be passed.
        folder_->write("wal/colors.json", "{}");
        ::setenv("PYWAL_CACHE_DIR", (folder_->path() / "wal").c_str(), 1);
    }
    static void TearDownTestSuite() {
        // The child goes first, since its report and log lie in the folder. Deleting is harmless
        // when the spawn failed, as the pointer is then still null.
        delete stand_in_;
        delete folder_;
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(report_.string() + ".ready")) << "the desktop stand-in did not start";
        // Undoes the zenity setting that an earlier test may have ended with.
        use_portal(true);
    }

    template <typename Done>
    static void until(Done done) {
        // Gives up after 30 seconds without reporting it, so the caller has to check the condition
        // again afterwards, as SetUp does with the ready file.
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(20ms);
    }

    // With the portal, or with zenity alone (no bus to find a portal on).
    static void use_portal(bool portal) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", portal ? bus_.c_str() : "unix:path=/nonexistent/bus", 1);
        ::setenv("PATH", portal ? "/nonexistent" : (folder_->path() / "bin").c_str(), 1);
    }
    static void answer_with(const std::string& line) { folder_->write("report.answers", line + "\n"); }

    // The job of `request` run here; its answer.
    static PickState run(PickRequest request) {
        // The job is called directly on this thread, so its answer is in the slot by the time the
        // call returns and no wake function is needed. The state is copied out before the lock is
        // released.
        auto slot = std::make_shared<PickSlot>();
        winui::file_dialog_job(DialogJob{.request = std::move(request), .slot = slot, .wake = {}});
        const std::lock_guard lock(slot->mutex);
        return slot->state;
    }

    // Gives the rest of each line that starts with `prefix`, in file order; an empty prefix takes
    // every line. A file that is not there yet counts as having no lines.
    static std::vector<std::string> lines_of(const fs::path& file, std::string_view prefix) {
        std::vector<std::string> lines;
        if (!fs::exists(file)) return lines;
        std::istringstream in(testing::read_file(file));
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    }
    static json last_portal_call() {
        const auto calls = lines_of(report_, "FileChooser ");
        // The report grows over the whole suite, so the call of the request just run is the last
        // one. With no call at all the result is a null json, which equals none of the expected
        // objects.
        if (calls.empty()) return json();
        json call = json::parse(calls.back());
        call["options"].erase("handle_token");  // a new one each call
        return call;
    }
    static json last_zenity_call() {
        const auto calls = lines_of(folder_->path() / "zenity.log", "");
        return calls.empty() ? json() : json::parse(calls.back());
    }
    static fs::path path(std::string_view below) { return folder_->path() / below; }

    // Static because SetUpTestSuite and TearDownTestSuite are static and the tests of the suite
    // share them.
    static testing::TempFolder* folder_;
    static fs::path report_;
    static testing::ChildProcess* stand_in_;
    static std::string bus_;
};

testing::TempFolder* Desktop::folder_ = nullptr;
fs::path Desktop::report_;
testing::ChildProcess* Desktop::stand_in_ = nullptr;
std::string Desktop::bus_;

// Covers each row of the recipe table, "app-export-" once for each of its two forms. A recipe
// added to the table needs a case here as well. `existing` and `wal` have to be real folders,
// since the gated recipes drop a starting folder that fails its test.
std::vector<Case> every_recipe(const fs::path& existing, const fs::path& wal) {
    const std::string here = existing.string();
    // The file itself need not exist: the gate asks only about its parent. The fill has no
    // save_as_confirmed, so this case also takes the job through the save-as rules with a null
    // flag.
    RecipeFill save_as = folder_fill(existing / "movie.mkv");
    // The /srv paths need not exist on the machine, because FolderRule::given sets no gate.
    RecipeFill move_one = folder_fill("/srv/d");
    move_one.name = "-rf.iso";  // a name that must never become an option
    // With ef2 set, the EF2 filter is expected ahead of the two that are there in any case.
    RecipeFill import;
    import.ef2 = true;
    // The subject fills {category} in the translated sentence, while the folder is passed on
    // separately.
    RecipeFill category = folder_fill("/srv/video");
    category.subject = "Video";
    const Filter every{"All files", {"*"}};
    // The fields are id, fill, kind, title, filters, folder, name. An empty pair of braces means
    // no filters, or an unset folder or name. The blanks around the first folder check that the
    // recipe trims them.
    return {
        {"category-folder", folder_fill("  " + here + " "), PickKind::pick_folder, "Category folder", {}, here, {}},
        {"file-info-save-as", save_as, PickKind::save_file, "Save As",
         {{"MKV", {"*.[mM][kK][vV]"}}, every}, here, "movie.mkv"},
        {"opt-panels-export", {}, PickKind::save_file, "Export", {{"TXT", txt}}, {}, "sites.txt"},
        {"opt-panels-import", {}, PickKind::open_file, "Import", {{"TXT", txt}}, {}, {}},
        {"gallery-folder", folder_fill("/srv/gallery"), PickKind::pick_folder, "Choose the folder for the gallery's files", {}, "/srv/gallery", {}},
        {"move-to-17", folder_fill("/srv/d"), PickKind::pick_folder, "Move to folder", {}, "/srv/d", {}},
        {"torrent-folder", folder_fill("/srv/t"), PickKind::pick_folder, "Choose the folder for the torrent's files", {}, "/srv/t", {}},
        {"torrent-file", {}, PickKind::open_file, "Open torrent file", {{"Torrent files", torrent}}, {}, {}},
        {"rss-folder", folder_fill("/srv/rss"), PickKind::pick_folder, "Choose the folder for the feed's downloads", {}, "/srv/rss", {}},
        {"video-folder", folder_fill("/srv/v"), PickKind::pick_folder, "Choose the folder for the video", {}, "/srv/v", {}},
        {"grabber-folder", folder_fill("/srv/g"), PickKind::pick_folder, "Choose the folder for the links' files", {}, "/srv/g", {}},
        {"sched-open-file", {}, PickKind::open_file, "Open the following file when done", {}, {}, {}},
        {"app-move-rename", move_one, PickKind::save_file, "Move/Rename", {}, "/srv/d", "-rf.iso"},
        {"app-move-many", folder_fill("/srv/d"), PickKind::pick_folder, "Move/Rename", {}, "/srv/d", {}},
        {"app-theme-file", {}, PickKind::open_file, "Add a theme file",
         {{"Themes and colour schemes", {"*.[tT][oO][mM][lL]", "*.[jJ][sS][oO][nN]", "*.[yY][aA][mM][lL]",
                                         "*.[yY][mM][lL]"}},
          every},
         wal.string(), {}},
        {"app-torrent-file", {}, PickKind::open_file, "Open torrent file", {{"Torrent files", torrent}}, {}, {}},
        {"app-export-ef2", {}, PickKind::save_file, "Export", {{"EF2", {"*.[eE][fF]2"}}}, {}, "downloads.ef2"},
        {"app-export-txt", {}, PickKind::save_file, "Export", {{"TXT", txt}}, {}, "downloads.txt"},
        {"app-import", import, PickKind::open_file, "Import",
         {{"EF2", {"*.[eE][fF]2"}},
          {"Lists of addresses", {"*.[tT][xX][tT]", "*.[hH][tT][mM]", "*.[hH][tT][mM][lL]", "*.[cC][sS][vV]"}},
          every},
         {}, {}},
        {"helper-yt-dlp", {}, PickKind::open_file, "Choose yt-dlp", {}, {}, {}},
        {"options-cookie-profile", {}, PickKind::pick_folder, "Choose the profile's folder", {}, {}, {}},
        {"sound-2", {}, PickKind::open_file, "Queue processing started", {{"Sounds", {"*.[wW][aA][vV]"}}}, {}, {}},
        {"options-category-folder", category, PickKind::pick_folder,
         "Default download directory for \"Video\" category", {}, "/srv/video", {}},
    };
}

// Builds the whole call as json and compares it for equality, so an option that should have been
// left out fails the test just as a wrong value does.
json portal_call_of(const Case& c) {
    json options = {{"modal", false}};
    // Folders go through OpenFile too; this option is all that tells them from files, so it is
    // absent for the other kinds.
    if (c.kind == PickKind::pick_folder) options["directory"] = true;
    if (!c.filters.empty()) {
        json filters = json::array();
        for (const Filter& filter : c.filters) {
            json globs = json::array();
            // Each glob is a pair with 0 in front, so a filter reads ["TXT", [[0,
            // "*.[tT][xX][tT]"]]].
            for (const std::string& glob : filter.globs) globs.push_back({0, glob});
            filters.push_back({filter.name, globs});
        }
        options["filters"] = filters;
    }
    if (c.folder) options["current_folder"] = *c.folder;
    if (c.name) options["current_name"] = *c.name;
    return {{"method", c.kind == PickKind::save_file ? "SaveFile" : "OpenFile"},
            {"parent", ""},
            {"title", c.title.value_or("")},
            {"options", options}};
}

// A json array compares in order, so the arguments must be pushed in the order the program passes
// them.
json zenity_call_of(const Case& c) {
    json arguments = {"--file-selection"};
    if (c.kind == PickKind::pick_folder) arguments.push_back("--directory");
    if (c.kind == PickKind::save_file) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    if (c.title) arguments.push_back("--title=" + *c.title);
    // Folder and name share one argument: "/srv/d" and "-rf.iso" give "--filename=/srv/d/-rf.iso",
    // a folder alone ends in a slash, and a name alone stands as it is. Being part of the
    // argument, a name that starts with a dash cannot be read as an option.
    if (c.folder || c.name) arguments.push_back("--filename=" + (c.folder ? *c.folder + "/" : "") + c.name.value_or(""));
    for (const Filter& filter : c.filters) {
        // Gives, for example, "--file-filter=EF2 | *.[eE][fF]2", with further globs separated by
        // blanks.
        std::string argument = "--file-filter=" + filter.name + " |";
        for (const std::string& glob : filter.globs) argument += " " + glob;
        arguments.push_back(argument);
    }
    return arguments;
}

TEST_F(Desktop, EveryRecipeReachesThePortalAndZenityWithItsValues) {
    // Runs the same cases first against the portal and then against zenity, so both must receive
    // the same values in their own form.
    const auto cases = every_recipe(path("existing"), path("wal"));
    for (const bool portal : {true, false}) {
        use_portal(portal);
        for (const Case& c : cases) {
            SCOPED_TRACE((portal ? "portal: " : "zenity: ") + c.id);
            auto request = request_for(c.id, c.fill);
            ASSERT_TRUE(request);
            // The blank, the non-ASCII letter and the percent sign show whether a path comes back
            // unchanged from either service.
            const fs::path picked = "/picked/" + c.id + " ü%";
            answer_with("path " + picked.string());
            ::setenv("ZENITY_ANSWER", picked.c_str(), 1);
            const PickState state = run(std::move(*request));
            // The save-as answer takes the default's extension.
            const bool save_as = c.id == "file-info-save-as";
            // The picked name has no dot, so the ".mkv" of the default "movie.mkv" is added to it;
            // the other recipes return the path untouched.
            EXPECT_EQ(state, PickState(save_as ? fs::path(picked.string() + ".mkv") : picked));
            if (portal) EXPECT_EQ(last_portal_call(), portal_call_of(c));
            else EXPECT_EQ(last_zenity_call(), zenity_call_of(c));
        }
    }
}

TEST_F(Desktop, StartingFoldersThatMustExistAreLeftOutWhenMissing) {
    ::setenv("PYWAL_CACHE_DIR", path("no-wal").c_str(), 1);
    // One request for each rule that sets a gate: a folder that is missing, a path whose parent is
    // missing, and a colour file that is missing.
    for (const auto& [id, fill] : std::vector<std::pair<std::string, RecipeFill>>{
             {"category-folder", folder_fill(path("missing"))},
             {"file-info-save-as", folder_fill(path("missing") / "a.zip")},
             {"app-theme-file", {}}}) {
        SCOPED_TRACE(id);
        // The answer does not matter here, only the call that was recorded.
        run(*request_for(id, fill));
        EXPECT_FALSE(last_portal_call()["options"].contains("current_folder"));
    }
    ::setenv("PYWAL_CACHE_DIR", path("wal").c_str(), 1);
}

TEST_F(Desktop, OnlyAChosenFileOnThisComputerIsAnAnswer) {
    struct Answer {
        const char* portal_line;
        PickState expected;
    };
    // A plain path keeps its percent sign, while in a uri "%20" is decoded to a blank. The host
    // "localhost" counts as this computer; another host or another scheme must end as cancelled,
    // just like a refusal or an error.
    const Answer answers[] = {
        {"path /srv/a b%.txt", fs::path("/srv/a b%.txt")},
        {"uri file://localhost/srv/c%20d", fs::path("/srv/c d")},
        {"cancel", PickCancelled{}},
        {"ended", PickCancelled{}},
        {"error", PickCancelled{}},
        {"uri https://example.invalid/x.txt", PickCancelled{}},
        {"uri file://elsewhere/srv/x", PickCancelled{}},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.portal_line);
        answer_with(a.portal_line);
        EXPECT_EQ(run(*request_for("torrent-file", {})), a.expected);
    }
    // The same rule for zenity: an empty answer must come back as cancelled and not as an empty
    // path.
    use_portal(false);
    ::setenv("ZENITY_ANSWER", "", 1);
    EXPECT_EQ(run(*request_for("torrent-file", {})), PickState(PickCancelled{}));
}

TEST_F(Desktop, NeitherServiceAnswersCancelled) {
    // This has to come before PATH is changed, since use_portal(false) itself points PATH at the
    // recording zenity.
    use_portal(false);
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(run(*request_for("sound-0", {})), PickState(PickCancelled{}));
}

TEST_F(Desktop, SaveAsAdjustsTheNameTheDesktopAnswered) {
    // Starts as true, so the check at the end proves that the job stored false and did not merely
    // leave the flag alone.
    auto confirmed = std::make_shared<std::atomic<bool>>(true);
    RecipeFill fill = folder_fill(path("existing") / "movie.mkv");
    fill.save_as_confirmed = confirmed;
    answer_with("path " + (path("existing") / "typed").string());
    // "typed" gains the default's extension, so the answer is no longer the path the user chose
    // and cannot count as confirmed.
    EXPECT_EQ(run(*request_for("file-info-save-as", fill)), PickState(path("existing") / "typed.mkv"));
    EXPECT_FALSE(confirmed->load());
}

// Follows a request as a window sees it: the slot reads pending while the dialog is open, and the
// wake call tells when to look again.
TEST_F(Desktop, ASlowAnswerComesToTheSlotOnItsOwnThread) {
    answer_with("slow 1 path /srv/late.torrent");
    auto slot = std::make_shared<PickSlot>();
    std::atomic<bool> woken{false};
    // The lambda holds references to locals, so the thread must be joined before they go; the
    // checks before the join are EXPECTs, which do not leave the function.
    std::thread job([&] {
        winui::file_dialog_job(DialogJob{.request = *request_for("app-torrent-file", {}), .slot = slot,
                                         .wake = [&woken] { woken = true; }});
    });
    {
        // The inner block frees the mutex again before the wait, because the job needs it to store
        // the answer.
        const std::lock_guard lock(slot->mutex);
        EXPECT_EQ(slot->state, PickState(PickPending{}));
    }
    until([&] { return woken.load(); });
    job.join();
    // The wait may have ended at its time limit, so the flag is checked once more.
    EXPECT_TRUE(woken.load());
    const std::lock_guard lock(slot->mutex);
    EXPECT_EQ(slot->state, PickState(fs::path("/srv/late.torrent")));
}

}  // namespace
}  // namespace harvel::ui::pickers
