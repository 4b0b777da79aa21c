// The ten capture settings from downloads.json as the program writes it,
// and the defaults, whole, for every fault of the file.

#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "ipc/capture/capture_settings.h"
#include "ipc/file_type_lists.h"
#include "model/store/list_file.h"
#include "testing/temp_folder.h"

namespace harvel::nmhost {
namespace {

using ipc::CaptureRules;

// Each test gets a fresh fixture and so a folder of its own. Texts go through a real file, which
// puts the reading of the file under test along with the parsing.
class CaptureSettingsFile : public ::testing::Test {
protected:
    CaptureRules load(std::string_view text) {
        return ipc::load_capture_rules_from(folder_.write("downloads.json", text));
    }
    // The list file as the program's own writer makes it.
    std::string list_with(const model::Settings& settings, std::size_t rows = 0) {
        // Rows are numbered from 1, and the writer is handed the number after the last one. The
        // rows only add bulk around the settings.
        std::vector<model::Item> items;
        for (std::size_t id = 1; id <= rows; ++id) {
            items.push_back(model::Item::create(id, engine::Url::parse("https://files.test/a.zip").value(),
                                                "/home/u/Downloads/a.zip", model::Category{}));
        }
        return model::store::list_text(rows + 1, items, {}, std::nullopt, settings, {}).value();
    }

    testing::TempFolder folder_;
};

TEST_F(CaptureSettingsFile, TakesTheTenKeysTheProgramWrote) {
    model::Settings settings;
    settings.advanced_integration = false;
    // Two entries for one browser must come back as they were, in order and not merged, since the
    // browser rule looks at both.
    settings.browsers = {{"Opera", false}, {"Opera", true}};
    settings.auto_types = "ZIP ISO";
    settings.excluded_sites = "a.test";
    settings.excluded_addresses = {"x.test/*", "y.test/*"};
    settings.video_panel = false;
    settings.video_panel_sites = "v.test";
    settings.capture_opened = false;
    // This is 2^64 - 1, the largest value the member holds. A reader that went through a double
    // would round it to 2^64 and lose it.
    settings.capture_min_kb = 18446744073709551615u;
    settings.torrent_handler = false;
    const CaptureRules rules = load(list_with(settings, 3));
    EXPECT_FALSE(rules.advanced_integration);
    EXPECT_EQ(rules.browsers, (std::vector<ipc::BrowserTick>{{"Opera", false}, {"Opera", true}}));
    EXPECT_EQ(rules.auto_types, "ZIP ISO");
    EXPECT_EQ(rules.excluded_sites, "a.test");
    EXPECT_EQ(rules.excluded_addresses, (std::vector<std::string>{"x.test/*", "y.test/*"}));
    EXPECT_FALSE(rules.video_panel);
    EXPECT_EQ(rules.video_panel_sites, "v.test");
    EXPECT_FALSE(rules.capture_opened);
    EXPECT_EQ(rules.capture_min_kb, 18446744073709551615u);
    EXPECT_EQ(rules.torrent_handler, false);

    // Unset is a third state beside true and false, and has to survive the file as such.
    settings.torrent_handler.reset();
    EXPECT_EQ(load(list_with(settings)).torrent_handler, std::nullopt);
}

TEST_F(CaptureSettingsFile, EveryFaultGivesAllDefaults) {
    const CaptureRules defaults = ipc::default_capture_rules();
    const std::string good = R"("video_panel":false)";
    // Many of these texts hold a readable "video_panel":false, so a loader that kept what it had
    // read before the fault would differ from the defaults. The number 18446744073709551616 is one
    // past 64 bits. The forms -0, 10.0 and 1e3 are refused although their values are whole. The
    // long array has eleven entries for ten settings. In the last two rows the settings are fine
    // and the fault comes after them.
    const char* faults[] = {
        "",
        "  \n",
        "\xEF\xBB\xBF{\"settings\":{\"video_panel\":false}}",
        "5",
        "[{\"video_panel\":false},{}]",
        R"({"settings":{"video_panel":false},"settings":{}})",
        R"({"settings":"x"})",
        R"({"settings":{"video_panel":false,"video_panel":false}})",
        R"({"settings":{"video_panel":false,"auto_types":null}})",
        R"({"settings":{"video_panel":1}})",
        R"({"settings":{"video_panel":false,"capture_min_kb":"5"}})",
        R"({"settings":{"video_panel":false,"capture_min_kb":18446744073709551616}})",
        R"({"settings":{"video_panel":false,"capture_min_kb":-1}})",
        R"({"settings":{"video_panel":false,"capture_min_kb":-0}})",
        R"({"settings":{"video_panel":false,"capture_min_kb":10.0}})",
        R"({"settings":{"video_panel":false,"capture_min_kb":1e3}})",
        R"({"settings":{"video_panel":false,"browsers":[["Opera"]]}})",
        R"({"settings":{"video_panel":false,"browsers":[["Opera",true,1]]}})",
        R"({"settings":{"video_panel":false,"browsers":[{"Opera":true}]}})",
        R"({"settings":[true,[],"",  "", [], false, "", true, 0, null, 1]})",
        R"({"settings":{"video_panel":false}} x)",
        R"({"settings":{"video_panel":false},"items":[{"a":1,}]})",
    };
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        EXPECT_EQ(load(fault), defaults);
    }
    // A missing file and a folder in the file's place end in the defaults too, without an error to
    // the caller.
    EXPECT_EQ(ipc::load_capture_rules_from(folder_.path() / "missing.json"), defaults);
    EXPECT_EQ(ipc::load_capture_rules_from(folder_.path()), defaults);
}

TEST_F(CaptureSettingsFile, MissingKeysTakeTheirDefaultsOneByOne) {
    CaptureRules panel_off = ipc::default_capture_rules();
    panel_off.video_panel = false;
    struct Case {
        const char* text;
        CaptureRules rules;
    };
    // The expected result of settings written as an array, where position stands for the key: the
    // first three slots are filled and the other seven keep their defaults.
    CaptureRules three = ipc::default_capture_rules();
    three.advanced_integration = false;
    three.browsers = {{"Zen Browser", false}};
    three.auto_types = "EXE";
    // Absent, empty and null settings are not faults, though they give the same defaults. Unknown
    // keys are passed over with whatever value they hold, and "Browsers" is one of them because
    // case counts, so its 5 does no harm. A repeated key is tolerated outside the settings, as
    // with next_id, while the test above refuses it inside them.
    const Case cases[] = {
        {R"({"items":[]})", ipc::default_capture_rules()},
        {R"({"settings":{}})", ipc::default_capture_rules()},
        {R"({"settings":[]})", ipc::default_capture_rules()},
        {R"({"settings":null})", ipc::default_capture_rules()},
        {R"([])", ipc::default_capture_rules()},
        {R"([{"video_panel":false,"Browsers":5,"theme":{"any":[1,2]}}])", panel_off},
        {R"({"next_id":1,"next_id":2,"settings":{"video_panel":false},"x":[{"y":null}]})", panel_off},
        {R"({"settings":[false,[["Zen Browser",false]],"EXE"]})", three},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(load(c.text), c.rules);
    }
}

TEST_F(CaptureSettingsFile, ASyntaxErrorDeepInsideTheDownloadsGivesDefaults) {
    model::Settings settings;
    settings.video_panel = false;
    std::string text = list_with(settings, 2000);
    ASSERT_GT(text.size(), 256u * 1024);  // several of the reader's blocks
    // The unbroken text has to load first. Otherwise the defaults after the edit could come from
    // the sheer size of the file.
    EXPECT_FALSE(load(text).video_panel);
    // A comma before this key is a syntax error whether the key opens its row or follows another.
    // It sits in the last row, so the reader has to check the downloads to the end before it may
    // trust the settings.
    const auto last_row = text.rfind("\"id\"");
    text.insert(last_row, ",");
    EXPECT_TRUE(load(text).video_panel);
}

TEST_F(CaptureSettingsFile, AnOlderDefaultTypeListComesBackAsTodays) {
    std::string older(ipc::older_auto_types[0]);
    std::string lowered;
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char c : older) lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Reordered, repeated, lower case and split by a no-break space.
    const std::string shuffled = "zip \u00a0" + lowered.substr(0, lowered.size() - 4) + " 3gp";
    struct Case {
        std::string stored;
        std::string loaded;
    };
    // A former default list is recognised as a set of types, whatever its order, case, repeats or
    // spacing. One type more, as with TXT, makes it the user's own list, which comes back
    // untouched.
    const Case cases[] = {
        {shuffled, std::string(ipc::default_auto_types)},
        {std::string(ipc::classic_auto_types), std::string(ipc::default_auto_types)},
        {std::string(ipc::older_auto_types[1]) + " TXT", std::string(ipc::older_auto_types[1]) + " TXT"},
        {"ZIP", "ZIP"},
    };
    for (const Case& c : cases) {
        // As an older version wrote it: today's program would have brought
        // the list up to date on its own load.
        const std::string text = R"({"settings":{"auto_types":)" + nlohmann::json(c.stored).dump() + "}}";
        EXPECT_EQ(load(text).auto_types, c.loaded) << c.stored;
    }
}

}  // namespace
}  // namespace harvel::nmhost
