// The settings inside the list file: a hand-damaged value costs only
// itself, a newer build's members outlive this one, and no secret reaches
// a file of the data folder in the clear.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>

#include "model/settings/merge.h"
#include "model/settings/user_agent.h"
#include "model/store/list_file.h"
#include "model/store/list_paths.h"
#include "model/store/list_settings.h"
#include "model/store/list_writer.h"
#include "model/store/store.h"
#include "testing/temp_folder.h"

namespace harvel::model::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Secrets are sealed under a key of the user's configuration folder when no
// keyring answers: keep that key, and any keyring, out of the user's own.
class ListSettings : public ::testing::Test {
protected:
    // The configuration folder is a sibling of `data`, not inside it, so the tests that walk or
    // empty `data` do not meet a key file kept under the configuration folder.
    void SetUp() override {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The helpers iterate over `data`, and directory_iterator throws on a missing folder, so
        // it has to exist before a test body runs.
        fs::create_directory(data);
    }

    // Makes the file text that stands for a saved list: next id 7, no kept rows, no column layout,
    // no queues. A text that cannot be made fails the test and comes back empty, so the caller
    // still runs on.
    std::string list_of(const Settings& settings, std::span<const Item> rows = {}) {
        auto text = list_text(7, rows, {}, std::nullopt, settings, {});
        EXPECT_TRUE(text) << text.error();
        return text.value_or("");
    }

    // Sends a loaded list back through save_to and a saver's own thread. The outcome is taken only
    // after wait_idle, since before that the write may still be running. An ASSERT here ends this
    // helper alone; the calling test goes on.
    void save(const LoadedList& list) {
        auto saver = Saver::spawn("list saver", [](const fs::path& to, const i18n::SaveContent& content) {
            return write_list(to, content);
        });
        ASSERT_TRUE(save_to(*saver, path, list.next_id, list.rows, list.kept_rows, list.columns, list.settings,
                            list.queues));
        ASSERT_TRUE(saver->wait_idle());
        ASSERT_EQ(saver->take_outcome().kind, SaveOutcome::Kind::Written);
    }

    std::vector<fs::path> corrupt_copies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename().string().starts_with("downloads.json.corrupt-")) found.push_back(entry.path());
        }
        return found;
    }

    // Declared first because `data` and `path` are built from it, and members are initialised in
    // the order of their declaration.
    harvel::testing::TempFolder home;
    fs::path data = home.path() / "data";
    fs::path path = data / "downloads.json";
};

// Changes the first occurrence only. A pattern that is absent fails the test, so a case cannot
// pass by loading a file that was not damaged after all.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

Settings with(std::function<void(Settings&)> change) {
    Settings settings;
    change(settings);
    return settings;
}

// Each case damages one place of the main file and puts two intact backups beside it. The loaded
// settings must equal the main file's everywhere but in the damaged field.
TEST_F(ListSettings, ADamagedValueCostsOnlyItself) {
    auto set = [](std::uint32_t connections, std::uint16_t port, std::string theme) {
        return with([&](Settings& s) {
            s.max_connections = connections;
            s.remote_port = port;
            s.theme = theme;
            s.language = "fa";
            s.browsers = {{"Firefox", true}, {"Chrome", false}};
        });
    };
    // The three files differ in each value that a backup may have to supply, so the value loaded
    // tells its source: 10 connections is the main file, 12 the newest backup, 14 the older one,
    // which no case expects.
    const Settings main = set(10, 9000, "dark");
    const Settings newest_backup = set(12, 9100, "light");
    const Settings older_backup = set(14, 9200, "classic");
    struct Case {
        std::string what;
        std::string from, to;
        std::function<void(Settings&)> expected;  // applied to the main file's settings
        std::string reported;                      // empty: the settings are replaced whole
    };
    // Not each fault is mended from a backup. A repeated key keeps its first value, so the theme
    // stays "dark", and a bad list element is dropped alone, leaving Firefox. The last case
    // renames the real object to "was", so the text is still JSON while "settings" itself is a
    // string.
    const Case cases[] = {
        {"a wrong type", R"("max_connections": 10)", R"("max_connections": "ten")",
         [&](Settings& s) { s.max_connections = newest_backup.max_connections; }, "max_connections (wrong type at "},
        {"a number out of range", R"("remote_port": 9000)", R"("remote_port": 70000)",
         [&](Settings& s) { s.remote_port = newest_backup.remote_port; }, "remote_port (value out of range at "},
        {"a repeated key", R"("theme": "dark")", R"("theme": "dark", "theme": "blue")", [](Settings&) {},
         "theme (repeated key at "},
        {"a bad list element", R"("Chrome",)", R"(7,)",
         [](Settings& s) { s.browsers.erase(s.browsers.begin() + 1); }, "element 2 of browsers"},
        {"a member that is a string", R"("settings": {)", R"("settings": "dark", "was": {)",
         [&](Settings& s) { s = newest_backup; }, ""},
    };
    for (const Case& c : cases) {
        // The folder is emptied for each case, otherwise the corrupt copies of earlier cases would
        // add to the count of one expected below.
        for (const auto& entry : fs::directory_iterator(data)) fs::remove(entry.path());
        write_file(path, replaced(list_of(main), c.from, c.to));
        write_file(last_backup_path(path), list_of(newest_backup));
        write_file(backup_path(path, 1), list_of(older_backup));
        LoadedList list = load_from(path);
        Settings expected = main;
        c.expected(expected);
        // Loaded settings have already been through the upgrade, which can extend the browser
        // list, so the expected ones need it too before the two can be equal.
        upgrade_loaded_settings(expected);
        EXPECT_EQ(list.settings, expected) << c.what;
        EXPECT_EQ(corrupt_copies().size(), 1u) << c.what;
        ASSERT_TRUE(list.report) << c.what;
        if (!c.reported.empty()) {
            EXPECT_NE(list.report->find(c.reported), std::string::npos) << c.what << ": " << *list.report;
        } else {
            EXPECT_NE(list.report->find("the settings come from downloads.json.bak"), std::string::npos) << *list.report;
        }
        // The report names the field and where it stands, but must not quote the damaged value.
        for (std::string_view value : {"\"ten\"", "70000", "blue"}) {
            EXPECT_EQ(list.report->find(value), std::string::npos) << c.what << ": " << *list.report;
        }
    }
}

// What older builds wrote is no damage: it loads without a report or a
// corrupt copy, and only the loading fix-ups change it.
TEST_F(ListSettings, OlderFilesLoadWithoutAReport) {
    // These 25 entries must survive loading and saving uncut, although remember_in_history holds a
    // history to history_length.
    std::vector<std::string> history;
    for (int entry = 1; entry <= 25; ++entry) history.push_back("https://site.test/" + std::to_string(entry));
    const Settings old = with([&](Settings& s) {
        s.url_history = history;
        s.folder_history = history;
        s.user_agent = std::string(legacy_user_agent);
    });
    // The current writer does not write torrent_associations, as the check on the saved text
    // shows, so the member is put into the text by hand.
    write_file(path, replaced(list_of(old), R"("settings": {)", R"("settings": {"torrent_associations": true, )"));
    LoadedList list = load_from(path);
    EXPECT_FALSE(list.report) << list.report.value_or("");
    EXPECT_TRUE(corrupt_copies().empty());
    EXPECT_EQ(list.settings.url_history, history);
    EXPECT_EQ(list.settings.folder_history, history);
    EXPECT_EQ(list.settings.user_agent, "");
    EXPECT_TRUE(list.settings.torrent_associations);

    // The histories go back whole; the next address cuts them to their length.
    save(list);
    const std::string saved = read_file(path);
    EXPECT_EQ(saved.find("torrent_associations"), std::string::npos);
    EXPECT_NE(saved.find("https://site.test/25"), std::string::npos);
    remember_in_history(list.settings.url_history, " https://new.test/ ");
    ASSERT_EQ(list.settings.url_history.size(), history_length);
    EXPECT_EQ(list.settings.url_history.front(), "https://new.test/");
    // The new address takes one place at the front, which leaves history_length - 1 places for old
    // entries: indexes 0 to history_length - 2, the last of which now ends the list.
    EXPECT_EQ(list.settings.url_history.back(), history[history_length - 2]);
}

// A negative number cannot be held by the unsigned max_connections, so the field is refused. Its
// fault must carry the line in the whole file, not a line counted from the start of the settings
// object.
TEST_F(ListSettings, AReplacedFieldsPlaceIsCountedInTheWholeFile) {
    const std::string text = replaced(list_of(Settings{}), R"("max_connections": 8)", R"("max_connections": -1)");
    auto read = read_list_parts(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->faults.settings_fields.size(), 1u);
    const auto at = text.find("-1");
    std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    EXPECT_EQ(read->faults.settings_fields[0].place.line, line);
}

TEST_F(ListSettings, ANewerBuildsMembersAreSavedInTheirOrder) {
    std::string text = list_of(Settings{});
    // The names are put in reverse alphabetical order, so a writer that sorted unknown members
    // would be found out.
    text = replaced(text, R"("settings": {)", R"("settings": {"zeta_new": {"deep": [1, 2]}, "alpha_new": "x",)");
    write_file(path, text);
    LoadedList list = load_from(path);
    EXPECT_EQ(list.report, std::nullopt);
    save(list);
    // A second round of load and save shows that the order also holds for members this build wrote
    // itself.
    save(load_from(path));
    const std::string saved = read_file(path);
    const auto zeta = saved.find("\"zeta_new\"");
    const auto alpha = saved.find("\"alpha_new\"");
    ASSERT_NE(zeta, std::string::npos) << saved;
    ASSERT_NE(alpha, std::string::npos) << saved;
    EXPECT_LT(zeta, alpha);
    // Unknown members follow the known ones. Were "cnl_sites" missing, find would give npos, the
    // largest value, and the check would fail as well.
    EXPECT_GT(zeta, saved.find("\"cnl_sites\""));
    EXPECT_NE(saved.find("\"deep\""), std::string::npos);
}

TEST_F(ListSettings, NoSecretReachesAFileOfTheDataFolder) {
    // Three different secrets in three places (the proxy, a site login, an address), so a failure
    // names the one that got out.
    const std::string proxy_secret = "Proxy-S3cret-71";
    const std::string login_secret = "Login-S3cret-72";
    const std::string address_secret = "Address-S3cret-73";
    auto url = engine::Url::parse("https://mia:" + address_secret + "@files.example/a.zip");
    ASSERT_TRUE(url);
    const std::vector<Item> rows{Item::create(3, *url, "/downloads/a.zip", {})};
    LoadedList list;
    list.next_id = 7;
    list.rows = rows;
    list.settings.proxy_host = "proxy.example";
    list.settings.proxy_pass = proxy_secret;
    list.settings.site_logins = {{"site.example", "ann", login_secret}};
    save(list);

    LoadedList again = load_from(path);
    ASSERT_EQ(again.rows.size(), 1u);
    // Reading the secrets back proves that they were stored in another form and not just left out,
    // which would pass the search below for the wrong reason.
    EXPECT_EQ(again.settings.proxy_pass, proxy_secret);
    EXPECT_EQ(again.settings.site_logins, list.settings.site_logins);
    // Further saves turn earlier list files into backups, so the walk below searches those too.
    save(again);
    save(load_from(path));

    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = read_file(entry.path());
        for (const std::string& secret : {proxy_secret, login_secret, address_secret}) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds " << secret;
        }
    }
}

TEST_F(ListSettings, ALoginInAStoredAddressBecomesTheSitesLogin) {
    auto url = engine::Url::parse("https://mia@files.example/a.zip");
    ASSERT_TRUE(url);
    const std::vector<Item> rows{Item::create(3, *url, "/downloads/a.zip", {}),
                                 Item::create(4, *url, "/downloads/b.zip", {})};
    // The text is made from an address without a password, and the passwords are then added by
    // hand.
    const std::string text = list_of(Settings{}, rows);
    // Older files kept the password in the address; each row names it.
    std::string with_password = replaced(text, "mia@", "mia:pw-1@");
    // After the first call row 3 reads "mia:pw-1@" and no longer matches "mia@", so this call
    // reaches row 4 and gives it a different password.
    with_password = replaced(with_password, "mia@", "mia:pw-2@");
    write_file(path, with_password);
    LoadedList list = load_from(path);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].own_login, (RowLogin{"mia", "pw-1"}));
    // Two rows of one site bring two passwords, yet one site login comes out, with the password of
    // the first row.
    EXPECT_EQ(list.settings.site_logins, (std::vector<SiteLogin>{{"files.example", "mia", "pw-1"}}));
}

}  // namespace
}  // namespace harvel::model::store
