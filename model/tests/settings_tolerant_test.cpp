// The settings read field by field from a hand-damaged list file: each
// refused value costs only its own field, which takes the fallback's
// value; lists keep the elements that read; the first of a repeated key
// stands; unknown members come back after the last field in read order.
// Also the kind of every refusal, from text, from a parsed value and in
// the array form.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/settings/credential.h"
#include "model/settings/hoster.h"
#include "model/settings/settings_form.h"
#include "model/settings/tolerant_settings.h"
#include "model/tests/record_rig.h"

namespace harvel::model {
namespace {

using Kind = json::JsonErrorKind;

// A backup's record, every value tried below away from its default.
Settings backup_settings() {
    // Since these values differ from those of a plain Settings, a field that wrongly fell back to
    // its own default can't pass for one taken from the backup.
    Settings s;
    s.max_connections = 12;
    s.capture_min_kb = 77;
    s.duplicate_action = 2;
    s.branches = {false, false, true, true};
    s.renderer = Backend::Vulkan;
    s.show_complete = false;
    s.regional = platform::Regional{true, platform::DateOrder::Mdy, false, 0};
    s.browsers = {{"Backup Browser", true}};
    s.proxy_pass = "from the backup";
    s.window = WindowPlace{1, 2, 700, 400};
    s.theme = "backup";
    return s;
}

// One expected entry of the replaced list. The element is the position in a list counted from 1,
// and is empty when the whole field was refused. The key is an empty text for surplus elements of
// the array form, which belong to no field.
struct Replacement {
    std::string key;
    std::optional<std::size_t> element;
    Kind kind;
};

// Entries are compared in order, so callers list them as the reader meets them in the text. The
// size check comes first to keep the indexing in range. Places are not compared here; tests that
// care about them do so themselves.
void expect_replaced(const TolerantSettings& read, const std::vector<Replacement>& expected) {
    ASSERT_EQ(read.replaced.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.replaced[i].key, expected[i].key);
        EXPECT_EQ(read.replaced[i].element, expected[i].element);
        EXPECT_EQ(read.replaced[i].kind, expected[i].kind) << read.replaced[i].key;
    }
}

TEST(TolerantSettings, ARefusedValueTakesTheBackupsAndTheOthersRead) {
    struct Case {
        const char* member;
        Kind kind;
        std::string key;
    };
    // The rows separate the kinds. 5.0 and 5e0 are whole in value but written as floating point,
    // so they fail by type, as does 2^64, which no 64-bit integer holds. -1 and 256 are integers
    // outside the field's range and fail by value. Too few elements is a length error, while one
    // too many is a syntax error.
    const Case cases[] = {
        {R"("max_connections": 5.0)", Kind::Type, "max_connections"},
        {R"("max_connections": 5e0)", Kind::Type, "max_connections"},
        {R"("capture_min_kb": 18446744073709551616)", Kind::Type, "capture_min_kb"},
        {R"("capture_min_kb": -1)", Kind::Value, "capture_min_kb"},
        {R"("duplicate_action": 256)", Kind::Value, "duplicate_action"},
        {R"("branches": [true, false, false])", Kind::Length, "branches"},
        {R"("window": [1, 2, 3, 4, 5])", Kind::Syntax, "window"},
        {R"("renderer": "OpenGL")", Kind::UnknownName, "renderer"},
        {R"("show_complete": null)", Kind::Type, "show_complete"},
        {R"("regional": {"order": "ymd", "order": "dmy"})", Kind::DuplicateKey, "regional"},
        {R"("regional": "dmy")", Kind::Type, "regional"},
        {R"("browsers": "Opera")", Kind::Type, "browsers"},
        {R"("proxy_pass": 5)", Kind::Type, "proxy_pass"},
    };
    const Settings backup = backup_settings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The bad member stands between two good ones, so the test also shows that reading picks
        // up again after the refused value.
        const std::string text = std::string(R"({"speed_limit_kb": 64, )") + c.member + R"(, "cnl_on": true})";
        auto read = settings_from_text_tolerant(text, backup);
        ASSERT_TRUE(read) << json::describe(read.error(), text);
        expect_replaced(*read, {{c.key, std::nullopt, c.kind}});

        Settings expected;
        expected.speed_limit_kb = 64;
        expected.cnl_on = true;
        auto value = expected.to_value();
        // The field's name is known only at run time, so the expected record is put together as a
        // JSON value. A plain record with the two good members gets the backup's value under this
        // one key, and the strict reader turns it back into settings.
        value[c.key] = backup.to_value()[c.key];
        auto expected_read = settings_from_value(value);
        ASSERT_TRUE(expected_read);
        EXPECT_EQ(read->settings, *expected_read);
    }
}

TEST(TolerantSettings, AListKeepsTheElementsThatRead) {
    const std::string text = R"({"browsers": [["Opera", false], ["Bad"], ["Floorp", true, 1], 7, ["Zen Browser", true]],
 "debrid_accounts": [{"id": 1}, {"service": "Real-Debrid"}, {"id": 3, "service": "TorBox"}]})";
    auto read = settings_from_text_tolerant(text, backup_settings());
    ASSERT_TRUE(read);
    // The backup's own browser is not mixed in: a list with some refused rows keeps just its good
    // ones, in their order.
    EXPECT_EQ(read->settings.browsers, (std::vector<NamedFlag>{{"Opera", false}, {"Zen Browser", true}}));
    ASSERT_EQ(read->settings.debrid_accounts.size(), 2u);
    EXPECT_EQ(read->settings.debrid_accounts[0].id, 1u);
    EXPECT_EQ(read->settings.debrid_accounts[1].service, ServiceKind::TorBox);
    // Positions refer to the list as written and not to what is left of it: the good rows are 1
    // and 5, and the refused ones stay 2, 3 and 4.
    expect_replaced(*read, {{"browsers", 2, Kind::Length},
                            {"browsers", 3, Kind::Syntax},
                            {"browsers", 4, Kind::Type},
                            {"debrid_accounts", 2, Kind::UnknownName}});
    // Where the strict reader stops: just past the refused name.
    const std::size_t past_name = text.find(R"("Real-Debrid")") + std::string_view(R"("Real-Debrid")").size();
    // The raw string contains a line break, so this place is on the second line of the text.
    EXPECT_EQ(read->replaced[3].place, json::place_in(text, past_name));
}

TEST(TolerantSettings, TheFirstOfARepeatedKeyStandsAndIsReported) {
    const std::string text = "{\"theme\": \"dark\",\n \"theme\": \"light\"}";
    auto read = settings_from_text_tolerant(text, backup_settings());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->settings.theme, "dark");
    // The entry is only a report. Although theme is listed as replaced, it keeps the first value
    // from the text and not the backup's.
    expect_replaced(*read, {{"theme", std::nullopt, Kind::DuplicateKey}});
    // Lines and columns count from 1. On the second line the space is column 1, the opening quote
    // 2 and the letters 3 to 7, so column 8 is the quote that closes the repeated key.
    EXPECT_EQ(read->replaced[0].place, (json::TextPlace{2, 8}));
}

TEST(TolerantSettings, OnlyAValueThatIsNoRecordOrNoJsonIsRefusedWhole) {
    // A fallback needs a record whose fields can be told apart. The first three texts are valid
    // JSON but no record; the last two are broken JSON, and the break in the last one lies inside
    // an unknown member, which does not excuse it.
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {{R"("settings")", Kind::Type}, {"7", Kind::Type}, {"null", Kind::Type},
                 {R"({"theme": "dark",})", Kind::Syntax}, {R"({"future": [1, })", Kind::Syntax}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = settings_from_text_tolerant(c.text, backup_settings());
        ASSERT_FALSE(read);
        EXPECT_EQ(json::error_kind(read.error()), c.kind) << read.error().what;
    }
}

// The defaults' own values in field order, as the array form gives them.
nlohmann::ordered_json defaults_as_array() {
    // Elements are matched to fields by position alone, so each field needs one, including those
    // that to_value() leaves out: false for torrent_associations and null for an unset optional.
    const auto defaults = Settings::defaults().to_value();
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    for (const std::string& key : rig::table_keys<Settings>()) {
        elements.push_back(key == "torrent_associations" ? nlohmann::ordered_json(false)
                           : defaults.contains(key)     ? defaults[key]
                                                        : nlohmann::ordered_json(nullptr));
    }
    return elements;
}

TEST(TolerantSettings, TheArrayFormKeepsItsFieldsAndRefusesTheSurplus) {
    nlohmann::ordered_json elements = defaults_as_array();
    elements[0] = nullptr;   // speed_limit_on: no null
    elements[1] = 32;        // speed_limit_kb
    elements.push_back(1);   // a 130th element
    elements.push_back("x");
    const std::string text = elements.dump();
    auto read = settings_from_text_tolerant(text, backup_settings());
    ASSERT_TRUE(read);
    // The refused null before it still uses up its position, so the 32 reaches the second field
    // and not the first.
    EXPECT_EQ(read->settings.speed_limit_kb, 32u);
    expect_replaced(*read, {{"speed_limit_on", std::nullopt, Kind::Type},
                            {"", 130, Kind::Syntax},
                            {"", 131, Kind::Syntax}});
    // dump() writes no spaces, and after the added 1 comes only the added text, so the last
    // \",1,\" in the text belongs to the 130th element. Adding 1 steps over the comma.
    const std::size_t surplus = text.rfind(",1,") + 1;  // the 130th element's first byte
    // The offset counts from 0 and the column from 1, hence the second + 1. The line is 1 because
    // dump() without an indent puts everything on one line.
    EXPECT_EQ(read->replaced[1].place, (json::TextPlace{1, surplus + 1}));
}

TEST(TolerantSettings, UnknownMembersAreWrittenBackAfterTheFieldsInReadOrder) {
    const std::string text =
        R"({"zeta": {"deep": [1, {"x": null}]}, "theme": "dark", "Theme": 5, "alpha": -2.5, "zeta": "again"})";
    auto read = settings_from_text_tolerant(text, Settings::defaults());
    ASSERT_TRUE(read);
    // Unknown members are not refusals, even when one of them is repeated. Theme with a capital
    // letter is one of them, since names are matched by case, and its 5 does not disturb theme.
    EXPECT_TRUE(read->replaced.empty());
    EXPECT_EQ(read->settings.theme, "dark");

    // Saved and reopened: the keys stay where they were.
    std::string written;
    json::IndentedWriter writer(written);
    write_settings(writer, read->settings);
    auto reopened = settings_from_text_tolerant(written, Settings::defaults());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->settings, read->settings);

    const std::vector<std::string> carried{"zeta", "Theme", "alpha", "zeta"};
    // cnl_sites is the last field, so a search that starts there can't stop at an earlier key.
    std::size_t from = written.find("\"cnl_sites\"");
    ASSERT_NE(from, std::string::npos);
    for (const std::string& key : carried) {
        // Each search starts one byte after the previous hit, which proves the order and makes the
        // second zeta a separate find.
        from = written.find("\"" + key + "\"", from + 1);
        ASSERT_NE(from, std::string::npos) << key << " after the last field, in read order";
    }
    // Carried members are numbered in read order, so 0 is the first zeta and 2 is alpha. Nested
    // contents have to come through complete, down to the inner null.
    EXPECT_EQ(reopened->settings.carried[0].value, nlohmann::ordered_json::parse(R"({"deep": [1, {"x": null}]})"));
    EXPECT_EQ(reopened->settings.carried[2].value, -2.5);
    // The strict readers still read the carried file as the known fields.
    auto strict = settings_from_text(written);
    // The written text holds zeta twice, and the strict reader still accepts it: a repeated key is
    // an error only for a known field.
    ASSERT_TRUE(strict) << json::describe(strict.error(), written);
    EXPECT_EQ(strict->theme, "dark");
}

// A refusal's kind is the same whatever road the value came by: one member
// of an object from text, the same object parsed, and the value at its
// field's place in the array form.
TEST(SettingsErrorKinds, EachRefusalHasItsKindOnEveryRoad) {
    // value_kind is needed where a row has too many elements. The text reader meets the surplus as
    // bad syntax, while a parsed array is refused for its length.
    struct Case {
        const char* key;
        const char* value;
        std::optional<Kind> kind;        // none: it reads
        std::optional<Kind> value_kind;  // where a parsed value differs
    };
    // Limits are tried on both sides: 2^64 - 1 reads and 2^64 does not, 255 reads and 256 does
    // not. Null is accepted for an optional such as complete_snoozed_until and refused for a plain
    // field. Variant names must match in case, but may also stand as an object with one null
    // member.
    const Case cases[] = {
        {"capture_min_kb", "18446744073709551615", std::nullopt, std::nullopt},
        {"capture_min_kb", "18446744073709551616", Kind::Type, std::nullopt},
        {"capture_min_kb", "-1", Kind::Value, std::nullopt},
        {"capture_min_kb", "1.5", Kind::Type, std::nullopt},
        {"capture_min_kb", "1e3", Kind::Type, std::nullopt},
        {"duplicate_action", "255", std::nullopt, std::nullopt},
        {"duplicate_action", "256", Kind::Value, std::nullopt},
        {"duplicate_action", "-1", Kind::Value, std::nullopt},
        {"interface_size", "100.0", Kind::Type, std::nullopt},
        {"show_hide_hotkey", "null", Kind::Type, std::nullopt},
        {"complete_snoozed_until", "null", std::nullopt, std::nullopt},
        {"browsers", R"([["Opera"]])", Kind::Length, std::nullopt},
        {"browsers", R"([["Opera", true, 1]])", Kind::Syntax, Kind::Length},
        {"category_dirs", R"([["Music", 5]])", Kind::Type, std::nullopt},
        {"regional", R"({"order": "DMY"})", Kind::UnknownName, std::nullopt},
        {"regional", R"([true])", std::nullopt, std::nullopt},
        {"regional", R"("ymd")", Kind::Type, std::nullopt},
        {"renderer", R"({"vulkan": null})", std::nullopt, std::nullopt},
        {"renderer", R"("Vulkan")", Kind::UnknownName, std::nullopt},
        {"debrid_accounts", R"([{"service": "torbox"}])", Kind::UnknownName, std::nullopt},
        {"debrid_accounts", R"([[1, "TorBox", true, "", "", "", 7]])", Kind::Syntax, Kind::Length},
        {"proxy_pass", "null", Kind::Type, std::nullopt},
        {"proxy_pass", "{}", Kind::Type, std::nullopt},
        {"window", "[1, 2, 3]", Kind::Length, std::nullopt},
        {"torrent_port", "65536", Kind::Value, std::nullopt},
    };
    const nlohmann::ordered_json array = defaults_as_array();
    const auto keys = rig::table_keys<Settings>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.value);
        const std::string object = std::string(R"({")") + c.key + R"(": )" + c.value + "}";
        // The key has to be one from the field table; for any other the search would give the
        // position after the last field. The comparison is by content, since the table holds
        // strings.
        const auto place = std::find(keys.begin(), keys.end(), c.key) - keys.begin();
        nlohmann::ordered_json elements = array;
        // The value is parsed and dumped again on this road, and numbers keep their kind on the
        // way. 2^64 is too large for an integer and is stored as a double, and 1e3 comes out as
        // 1000.0, so both are still refused by type.
        elements[static_cast<std::size_t>(place)] = nlohmann::ordered_json::parse(c.value);
        const std::string array_form = elements.dump();
        const auto from_text = settings_from_text(object);
        const auto from_value = settings_from_value(nlohmann::ordered_json::parse(object));
        const auto from_array = settings_from_text(array_form);
        // A failed ASSERT leaves only this lambda, so the remaining roads of the same case are
        // still checked.
        const auto check = [&](const json::JsonRead<Settings>& read, std::optional<Kind> kind) {
            if (!kind) {
                EXPECT_TRUE(read) << read.error().what;
            } else {
                ASSERT_FALSE(read);
                EXPECT_EQ(json::error_kind(read.error()), *kind) << read.error().what;
            }
        };
        check(from_text, c.kind);
        check(from_value, c.value_kind ? c.value_kind : c.kind);
        // The array form is read from text as well, so it shares the text's kind and not the
        // parsed value's.
        check(from_array, c.kind);
    }
}

TEST(HostLists, DomainsReadAsAnObjectOrAnArrayOfTheList) {
    // In the array form the outer array is the record and its first element the list, hence the
    // double brackets. An empty record in either form gives no hosts, an unknown member is passed
    // over, and a number among the hosts fails the read.
    const rig::ReadCase<Domains> cases[] = {
        {R"({})", "", [](const Domains& d) { EXPECT_TRUE(d.hosts.empty()); }},
        {R"({"hosts": ["a.example"], "other": 1})", "",
         [](const Domains& d) { EXPECT_EQ(d.hosts, std::vector<std::string>{"a.example"}); }},
        {R"([["b.example"]])", "",
         [](const Domains& d) { EXPECT_EQ(d.hosts, std::vector<std::string>{"b.example"}); }},
        {R"([])", "", [](const Domains& d) { EXPECT_TRUE(d.hosts.empty()); }},
        {R"({"hosts": [1]})", "invalid type: integer"},
    };
    rig::read_each<Domains>(cases);
}

}  // namespace
}  // namespace harvel::model
