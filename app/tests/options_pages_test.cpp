// The Save to and Downloads pages' decisions without a window: the folder
// box written into the working copy (trimmed, the default folder with or
// without its "/" meaning none of its own, a user's category reaching the
// table at once, nothing moved when nothing changed), a change of
// selection keeping the folder typed for the category left, the selection
// never past the list; the User-Agent status and the "Automatic" switch;
// the snooze line.

#include <gtest/gtest.h>

#include <limits>

#include "app/options/category_folder_edit.h"
#include "app/options/category_answers.h"
#include "app/options/downloads_choices.h"
#include "app/options/options_state.h"
#include "engine/web/user_agent.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"

namespace harvel::app::options {
namespace {

using model::Category;
using model::CategoryKind;

class SaveToFolders : public ::testing::Test {
protected:
    // The category tables belong to the process and not to the state, so a category published by
    // one test would show up in the next. A destructor also runs when an assertion leaves the test
    // early.
    ~SaveToFolders() override {
        model::set_custom_categories({});
        model::set_builtin_edits({});
    }
    // Built anew for each test. The defaults expected below follow from this folder, such as
    // "/home/user/Downloads/Video/" for Video.
    OptionsState state = open_options_state(model::Settings{}, {.downloads_folder = "/home/user/Downloads"});
    // Finds the category by its kind, so the tests don't depend on the table's order. It goes
    // through select_category(), which first stores the box's text for the category being left.
    void select(CategoryKind kind) {
        const auto keys = model::category_keys();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i].kind == kind) select_category(state, i);
    }
};

TEST_F(SaveToFolders, TheTypedTextIsStoredTrimmedAndTheDefaultFolderIsNone) {
    struct Case {
        CategoryKind kind;
        std::string typed;
        // Empty when the category has no folder of its own, which means no pair for it in
        // category_dirs.
        std::optional<std::string> stored;
    };
    // The default is recognised with no "/", one or two at its end, but "Videos" only begins like
    // it and is stored. General's default is the downloads folder itself, so a "General" folder
    // inside it counts as the user's own.
    const Case cases[] = {
        {CategoryKind::Video, "  /srv/films/ ", "/srv/films/"},
        {CategoryKind::Video, "", std::nullopt},
        {CategoryKind::Video, "   ", std::nullopt},
        {CategoryKind::Video, "/home/user/Downloads/Video", std::nullopt},
        {CategoryKind::Video, "/home/user/Downloads/Video/", std::nullopt},
        {CategoryKind::Video, "/home/user/Downloads/Video//", std::nullopt},
        {CategoryKind::Video, "/home/user/Downloads/Videos", "/home/user/Downloads/Videos"},
        // A "\" is an ordinary character of a Linux file name.
        {CategoryKind::Video, "\\home\\user\\Downloads\\Video", "\\home\\user\\Downloads\\Video"},
        {CategoryKind::General, "/home/user/Downloads/", std::nullopt},
        {CategoryKind::General, "/home/user/Downloads/General", "/home/user/Downloads/General"},
    };
    for (const Case& c : cases) {
        const std::string name(model::category_kind_name(c.kind));
        select(c.kind);
        // Set after select(), which may write the previous case's text into this list. Starting
        // from "/old" shows that a default folder removes an existing pair.
        state.working.category_dirs = {{name, "/old"}};
        state.category_folder_text = c.typed;
        apply_category_folder(state);
        std::optional<std::string> stored;
        for (const auto& [key, folder] : state.working.category_dirs)
            if (key == name) stored = folder;
        EXPECT_EQ(stored, c.stored) << name << " '" << c.typed << "'";
    }
}

TEST_F(SaveToFolders, ASecondCategorysDefaultFollowsGeneralsOwnFolder) {
    state.working.category_dirs = {{"General", "/data/dl/"}};
    // The pair was written directly, so the box still holds the old default. Without this line,
    // select() would store that text for General, and "/data/dl/" would be lost.
    state.category_folder_text = selected_folder_text(state);
    select(CategoryKind::Music);
    EXPECT_EQ(state.category_folder_text, "/data/dl/Music/");
    state.category_folder_text = "/data/dl/Music";
    apply_category_folder(state);
    EXPECT_EQ(state.working.category_dirs.size(), 1U) << "General's folder joined with the name is the default";
}

TEST_F(SaveToFolders, PickingAnotherCategoryKeepsTheFolderTypedForTheFirst) {
    select(CategoryKind::Video);
    state.category_folder_text = "/srv/films/";
    select(CategoryKind::Music);
    EXPECT_EQ(state.category_folder_text, "/home/user/Downloads/Music/");
    // Only the folder typed for Video is stored. Music's default is shown in the box but gets no
    // pair.
    ASSERT_EQ(state.working.category_dirs.size(), 1U);
    EXPECT_EQ(state.working.category_dirs[0], model::CategoryDir("Video", "/srv/films/"));
    select(CategoryKind::Video);
    EXPECT_EQ(state.category_folder_text, "/srv/films/");
}

TEST_F(SaveToFolders, AnUnchangedFolderMovesNothingAndAUsersCategoryReachesTheTable) {
    state.working.category_dirs = {{"Video", "/v"}, {"Music", "/m"}};
    select(CategoryKind::Video);
    EXPECT_EQ(state.category_folder_text, "/v/");
    // The same folder as the "/v/" shown, only without its last "/". The pair must keep both its
    // text and its place before Music.
    state.category_folder_text = "/v";
    apply_category_folder(state);
    EXPECT_EQ(state.working.category_dirs.front(), model::CategoryDir("Video", "/v")) << "the pair stays in place";

    state.working.custom_categories = {{.id = 3, .name = "Photos", .types = "jpg", .folder = std::nullopt}};
    // category_keys() reads the published table and not the working copy, so the new category
    // can't be selected before this call.
    model::set_custom_categories(state.working.custom_categories);
    const auto keys = model::category_keys();
    // The user's category comes after the built-in ones, so it is the last key.
    select_category(state, keys.size() - 1);
    EXPECT_EQ(state.category_folder_text, "/home/user/Downloads/Photos/");
    state.category_folder_text = "/pictures/";
    const std::uint64_t before = model::category_change_count();
    apply_category_folder(state);
    // Read from the table by its id, which shows that the folder was published without waiting for
    // OK.
    EXPECT_EQ(model::custom_category(3)->folder, "/pictures/");
    EXPECT_GT(model::category_change_count(), before);
    apply_category_folder(state);
    EXPECT_EQ(model::category_change_count(), before + 1) << "the same folder publishes nothing again";
}

TEST_F(SaveToFolders, TheSelectionIsCutToTheListAndAPickedFolderEndsInASlash) {
    state.category_selected = 99;
    // This call also writes the corrected position back, so it has to come before the check of
    // category_selected.
    EXPECT_EQ(selected_category(state), model::category_keys().back());
    EXPECT_EQ(state.category_selected, model::category_keys().size() - 1);
    EXPECT_EQ(folder_text("/srv/picked"), "/srv/picked/");
    EXPECT_EQ(folder_text("/srv/picked/"), "/srv/picked/");
}

// The legacy agent here is the engine's constant, while the test of the opening window takes the
// model's. Both have to count as automatic.
TEST(UserAgentChoice, AutomaticIsAnEmptyOrLegacyAgent) {
    for (const auto& [agent, automatic] : std::vector<std::pair<std::string, bool>>{
             {"", true}, {"  ", true}, {std::string(engine::legacy_browser_agent), true},
             {" " + std::string(engine::legacy_browser_agent) + " ", true}, {"MyAgent/1.0", false}}) {
        model::Settings settings;
        settings.user_agent = agent;
        EXPECT_EQ(open_options_state(settings).agent_automatic, automatic) << agent;
    }
}

TEST(UserAgentChoice, TheStatusFollowsTheRegistryAndTheSwitchFillsOrEmptiesTheAgent) {
    // While the lookup runs there is already an agent to show, and the hover text puts it on a
    // second line below the status.
    const AgentReads looking{.looked_up = false, .browser = std::nullopt, .agent = std::string(engine::default_browser_agent)};
    const AgentReads unknown{.looked_up = true, .browser = std::nullopt, .agent = "Chrome agent"};
    const AgentReads chromium{.looked_up = true, .browser = "Chromium", .agent = "Chromium agent"};
    EXPECT_EQ(agent_hover(looking), "Looking for your default browser...\n" + std::string(engine::default_browser_agent));
    EXPECT_EQ(agent_status(unknown), "Your default browser isn't one Harvel knows: a current Chrome's User-Agent");
    EXPECT_EQ(agent_status(chromium), "Your default browser's User-Agent: Chromium");

    OptionsState state = open_options_state(model::Settings{});
    ASSERT_TRUE(state.agent_automatic);
    // Switching off copies the agent in use into the box, so the user starts editing from a
    // working text and not from an empty one.
    set_agent_automatic(state, false, chromium);
    EXPECT_EQ(state.working.user_agent, "Chromium agent");
    state.working.user_agent = "edited";
    set_agent_automatic(state, false, unknown);
    EXPECT_EQ(state.working.user_agent, "edited") << "only a change of the switch copies the agent";
    // Switching on drops the edited text, since an empty agent is what stands for automatic.
    set_agent_automatic(state, true, chromium);
    EXPECT_EQ(state.working.user_agent, "");
    EXPECT_EQ(finish_options(state).user_agent, "");
}

TEST(SnoozeLine, TellsTheEndOrTheRestartAndNothingWhenNotSnoozed) {
    // 2 March 2027, 13:05 local.
    constexpr std::int64_t at = 1803992700;
    const std::string line = snooze_line(Snooze::until_time, at);
    EXPECT_EQ(line, "Download complete is snoozed until " + snooze_time_text(at));
    // Only the minutes are looked for, so "13:05" and "1:05 PM" both pass.
    EXPECT_NE(snooze_time_text(at).find("05"), std::string::npos) << snooze_time_text(at);
    // A time too far off to be written as a date gives an empty text.
    EXPECT_EQ(snooze_time_text(std::numeric_limits<std::int64_t>::max()), "");
    EXPECT_EQ(snooze_line(Snooze::until_restart, 0), "Download complete is snoozed until Harvel restarts");
    EXPECT_EQ(snooze_line(Snooze::none, at), "");
}

}  // namespace
}  // namespace harvel::app::options
