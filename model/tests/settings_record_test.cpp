// The settings record as the list file stores it: the default object byte
// for byte, which keys come and go, the in-memory value against the
// written text, the reading rules of the record and its sub-records as
// tables of cases (from text and from a parsed value), and the credential
// an account's secret holds.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/secrets/raw_secrets.h"
#include "model/settings/credential.h"
#include "model/settings/hoster.h"
#include "model/settings/merge.h"
#include "model/settings/settings_form.h"
#include "model/tests/record_rig.h"
#include "platform/tests/scoped_environment.h"

namespace harvel::model {
namespace {

// The C locale's conventions, so the regional default is the same on every
// machine: day, month, year on a 24-hour clock, weeks from Monday.
class FixedRegion {
public:
    // LC_ALL outranks the other two in the POSIX lookup order, and an empty value counts there as
    // unset, so the C conventions hold whatever the machine has in LC_TIME or LANG. A test
    // declares its FixedRegion before it first asks for Settings::defaults(), because a record
    // built earlier would carry the machine's own regional values.
    FixedRegion() {
        environment_.set("LC_ALL", "C.UTF-8");
        environment_.set("LC_TIME", "");
        environment_.set("LANG", "");
    }

private:
    platform::test::ScopedEnvironment environment_;
};

// Members that are not passed in stay at the type's defaults, so an account read from only an id
// and a service can be compared whole with account(5, ServiceKind::TorBox). Inside the body the
// local variable hides the function's name.
DebridAccount account(std::uint64_t id, ServiceKind service, std::string secret = "") {
    DebridAccount account;
    account.id = id;
    account.service = service;
    account.secret = std::move(secret);
    return account;
}

// The keys come from the indented text and not from to_value(), so their order is that of the
// file. ASSERT cannot be used in a function that returns a value, so a failed scan is recorded
// with EXPECT and an empty list goes back for the caller to compare.
std::vector<std::string> written_keys(const Settings& settings) {
    auto keys = rig::python_keys(rig::indented(settings));
    EXPECT_TRUE(keys) << keys.error();
    return keys.value_or(std::vector<std::string>{});
}

// Filters the field table instead of listing what remains, so a new field joins the expected keys
// by itself and the table's order is kept. A left-out name that the table does not hold has no
// effect.
std::vector<std::string> table_keys_without(std::initializer_list<std::string_view> left_out) {
    std::vector<std::string> keys;
    for (const std::string& key : rig::table_keys<Settings>()) {
        if (std::find(left_out.begin(), left_out.end(), key) == left_out.end()) keys.push_back(key);
    }
    return keys;
}

// A record with every field away from its default and every optional set.
Settings everything_set() {
    Settings s;
    // The largest 64-bit unsigned value, 2^64 - 1: a detour through a signed integer or a double
    // on the way out or back would change it.
    s.speed_limit_kb = 18446744073709551615u;
    s.complete_snoozed_until = -5;
    s.window = WindowPlace{-1920, 10, 800, 600};
    s.branches = {false, true, true, false};
    s.view = View::of_queue(2);
    s.renderer = Backend::Metal;
    s.window_system = WindowSystem::Wayland;
    s.language = "fa";
    s.browsers = {{"Opera", false}};
    s.excluded_addresses = {"https://example.com/x"};
    s.regional = platform::Regional{true, platform::DateOrder::Ymd, false, 6};
    s.category_dirs = {{"Music", "~/Music"}};
    s.url_history = {"https://a.example/"};
    s.duplicate_action = 3;
    // The outer spaces are part of the value and have to survive the round trip; only the legacy
    // agent text is recognised with its padding ignored.
    s.user_agent = "  own agent  ";
    s.conn_exceptions = {{"slow.example", 1}};
    s.proxy_pass = "keychain:Harvel/0/proxy";
    s.site_logins = {{"example.org", "bob", "keychain:Harvel/0/login/1"}};
    // The secret has one prefix inside another. Where it stands as held, the whole text must come
    // back, with neither prefix taken off.
    s.debrid_accounts = {DebridAccount{7, ServiceKind::TorBox, false, "ann", "expires soon", "plain:keychain:x"}};
    s.sounds[2] = {true, "/usr/share/sounds/done.oga"};
    // Set to false, which is a different state from not set at all, so the key has to be written.
    s.torrent_handler = false;
    s.torrent_port = 6881;
    s.update_checked = -1;
    s.custom_categories = {CustomCategory{1, "Books", "EPUB MOBI", std::nullopt}};
    s.builtin_categories = {BuiltinEdit{Category{CategoryKind::Music, 0}, "Songs", std::nullopt, false}};
    s.drop_target_pos = ScreenPoint{-3, 4};
    s.video_subs = Subs{{"en", "de"}, true, false};
    s.cnl_sites = {{"share.example", true}};
    // torrent_associations is left untouched here because it is not written; the read-back test
    // sets it itself and expects it to be lost.
    return s;
}

TEST(SettingsDefaults, TheDefaultObjectIsWrittenByteForByte) {
    FixedRegion region;
    const Settings defaults = Settings::defaults();
    const std::string written = rig::indented(defaults);
    // Compares the complete text, so a changed default, a moved key or different spacing each
    // fails here. A deliberate change to any of them needs the golden file changed with it.
    EXPECT_EQ(written, rig::golden_text("default_settings.json"));
    EXPECT_EQ(defaults.auto_types.size(), 1323u);
    EXPECT_EQ(defaults.excluded_sites.size(), 131u);
    const auto keys = written_keys(defaults);
    // The table holds 129 fields. Two optionals are unset in the defaults and torrent_associations
    // is not written, which leaves 129 - 3 = 126 keys.
    EXPECT_EQ(keys.size(), 126u);
    EXPECT_EQ(keys, table_keys_without({"complete_snoozed_until", "window_system", "torrent_associations"}));
}

TEST(SettingsDefaults, AnEmptyObjectOrArrayReadsAsTheDefaults) {
    FixedRegion region;
    for (const char* text : {"{}", "[]", " { } "}) {
        // An empty expected message stands for a successful read. The empty array passes because
        // fields missing from the end of the array form take their defaults, just as keys missing
        // from an object do.
        rig::expect_read<Settings>(text, "", std::nullopt,
                                   [](const Settings& s) { EXPECT_EQ(s, Settings::defaults()); });
    }
}

TEST(SettingsWriting, KeysWrittenOnlyWhileSetComeAndGoInTheirPlace) {
    Settings settings;
    settings.complete_snoozed_until = 1700000000;
    auto keys = written_keys(settings);
    const auto at = std::find(keys.begin(), keys.end(), "complete_snoozed_until");
    // Has to stop the test when the key is absent, since the next lines step to both neighbours of
    // this position.
    ASSERT_NE(at, keys.end());
    EXPECT_EQ(*(at - 1), "show_complete");
    EXPECT_EQ(*(at + 1), "double_click_open");

    settings.window_system = WindowSystem::X11;
    // With both optionals set only the unwritten field is missing, so the list has 128 keys here
    // and falls back to 126 once both are reset.
    EXPECT_EQ(written_keys(settings), table_keys_without({"torrent_associations"}));

    settings.complete_snoozed_until.reset();
    settings.window_system.reset();
    EXPECT_EQ(written_keys(settings).size(), 126u);
}

// to_value() and the text writer are two ways out of the same record. Walking both results in step
// checks the order as well as the contents, which works because ordered_json keeps its members in
// insertion order.
TEST(SettingsWriting, TheValueIsTheWrittenTextMemberByMemberInOrder) {
    const secrets::RawSecrets raw;  // a sealed form differs on every write
    for (const Settings& settings : {Settings::defaults(), everything_set()}) {
        const nlohmann::ordered_json value = settings.to_value();
        const auto parsed = nlohmann::ordered_json::parse(rig::indented(settings));
        ASSERT_TRUE(value.is_object());
        // The equal sizes must be certain before the loop, which advances the second iterator
        // without testing it for the end.
        ASSERT_EQ(value.size(), parsed.size());
        auto written = parsed.items().begin();
        for (const auto& [key, member] : value.items()) {
            EXPECT_EQ(key, written.key());
            EXPECT_EQ(member, written.value()) << key;
            ++written;
        }
    }
}

TEST(SettingsWriting, AWrittenRecordReadsBackAndWritesTheSameBytes) {
    const secrets::RawSecrets raw;  // the secrets stand as held, both ways
    Settings settings = everything_set();
    settings.torrent_associations = true;
    const std::string text = rig::indented(settings);
    // The flag was set to true above, yet the text has no key for it. Reading therefore gives
    // false, and the expected record has its flag cleared before the whole records are compared.
    EXPECT_EQ(text.find("torrent_associations"), std::string::npos);
    for (bool parsed : {false, true}) {
        auto back = parsed ? rig::read_parsed<Settings>(text) : rig::read_text<Settings>(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_FALSE(back->torrent_associations);
        Settings expected = settings;
        expected.torrent_associations = false;
        EXPECT_EQ(*back, expected);
        // Equal records alone would not show that the writer is stable, so the record read back is
        // written again and its bytes are compared with the first text.
        EXPECT_EQ(rig::indented(*back), text);
        auto from_value = settings_from_value(back->to_value());
        ASSERT_TRUE(from_value);
        EXPECT_EQ(*from_value, expected);
    }
}

// A value of the same JSON shape with other contents: texts of ASCII and
// beyond, numbers small and large, flags either way, lists longer or
// shorter; absent values stay absent.
nlohmann::ordered_json mutated(const nlohmann::ordered_json& value, std::mt19937_64& random) {
    // Gives a number from 0 to below - 1. The argument must not be zero, since a remainder by zero
    // is undefined; that is why an empty array returns before it is sampled.
    const auto pick = [&](std::uint64_t below) { return random() % below; };
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::boolean: return pick(2) == 0;
        case nlohmann::ordered_json::value_t::number_unsigned:
            // One time in four the full 64-bit range is used, which narrow fields often refuse.
            // Otherwise the range grows with the old value: 0 gives 0 to 99, and 80 gives 0 to
            // 259.
            return pick(4) == 0 ? random() : pick(2 * value.get<std::uint64_t>() + 100);
        // Covers -1000 to 999. The cast to a signed type comes before the subtraction, which would
        // otherwise wrap round for small picks.
        case nlohmann::ordered_json::value_t::number_integer: return static_cast<std::int64_t>(pick(2000)) - 1000;
        // A multiple of 1/64 is exact in binary, so a difference after the round trip can't be
        // blamed on rounding here. The largest is 99999 / 64 = 1562.484375.
        case nlohmann::ordered_json::value_t::number_float: return static_cast<double>(pick(100000)) / 64;
        case nlohmann::ordered_json::value_t::string: {
            // The quote, the backslash and the line break need escapes in JSON, and some other
            // pieces take two or four bytes in UTF-8. Pieces are added whole, so the text stays
            // valid UTF-8, without which dump() throws.
            static const char* const pieces[] = {"a", "Z", " ", "\"", "\\", "é", "ب", "😀", "\n", "/", "9", "."};
            std::string text;
            for (std::uint64_t n = pick(10); n > 0; --n) text += pieces[pick(std::size(pieces))];
            return text;
        }
        case nlohmann::ordered_json::value_t::array: {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            // An empty list has no element to show what its rows look like, so it stays empty.
            if (value.empty()) return list;
            // Zero to three elements, each a changed copy of a randomly chosen old one. A row of
            // fixed length can also grow or shrink in this way; the reader then refuses the record
            // and the caller puts the old value back.
            for (std::uint64_t n = pick(4); n > 0; --n) list.push_back(mutated(value[pick(value.size())], random));
            return list;
        }
        case nlohmann::ordered_json::value_t::object: {
            // Keys and their order are kept and about half of the members get a new value, so the
            // result still has the members its reader knows.
            nlohmann::ordered_json record = value;
            for (auto member = record.begin(); member != record.end(); ++member) {
                if (pick(2) == 0) *member = mutated(*member, random);
            }
            return record;
        }
        default: return value;
    }
}

// Random values, each kept only when the reader takes it, so that the
// record stays in range: it comes back the same as text, as a parsed value
// and through the options merge.
TEST(SettingsRoundTrip, RandomInRangeRecordsComeBackOnEveryRoad) {
    const secrets::RawSecrets raw;
    // The seed is fixed and the standard defines this generator's sequence, so the same numbers
    // are drawn on each run and a failure can be repeated.
    std::mt19937_64 random(20261227);
    for (int round = 0; round < 40; ++round) {
        nlohmann::ordered_json value = Settings{}.to_value();
        for (auto member = value.begin(); member != value.end(); ++member) {
            // A copy, because the assignment below overwrites the member. One member changes at a
            // time and the whole record is read after each change, so a refusal can only come from
            // the newest one, and putting it back leaves a readable record for the next step.
            const nlohmann::ordered_json before = *member;
            *member = mutated(before, random);
            if (!settings_from_value(value)) *member = before;
        }
        auto settings = settings_from_value(value);
        ASSERT_TRUE(settings) << settings.error().what;
        const std::string text = rig::indented(*settings);
        auto from_text = rig::read_text<Settings>(text);
        ASSERT_TRUE(from_text) << from_text.error() << "\n" << text;
        EXPECT_EQ(*from_text, *settings) << text;
        auto from_value = settings_from_value(settings->to_value());
        ASSERT_TRUE(from_value);
        EXPECT_EQ(*from_value, *settings) << text;
        // The first two records are equal and plain, so every difference in the third is an edit
        // and the merge has to return the third record complete. A field that the merge forgot
        // would come back with its plain value.
        EXPECT_EQ(merge_settings_edits(Settings{}, Settings{}, *settings), *settings) << text;
    }
}

TEST(SettingsWriting, UnderTheRawSwitchSecretsAreWrittenAsHeld) {
    const secrets::RawSecrets raw;
    Settings settings;
    settings.proxy_pass = "keychain:Harvel/1a2b3c4d/proxy";
    settings.site_logins = {{"example.org", "bob", "dpapi:AQID"}};
    settings.debrid_accounts = {account(3, ServiceKind::RealDebrid, "plain:plain:x")};
    const auto value = settings.to_value();
    EXPECT_EQ(value["proxy_pass"], "keychain:Harvel/1a2b3c4d/proxy");
    // A login is written as a bare array of three texts, while an account below is an object with
    // named members.
    EXPECT_EQ(value["site_logins"], nlohmann::ordered_json::parse(R"([["example.org", "bob", "dpapi:AQID"]])"));
    EXPECT_EQ(value["debrid_accounts"][0]["secret"], "plain:plain:x");
    // The count fails if a seventh member is ever written beside the secret.
    EXPECT_EQ(value["debrid_accounts"][0].size(), 6u);
}

TEST(SettingsReading, EdgeCasesFromTextAndFromAParsedValue) {
    FixedRegion region;
    const std::string legacy(legacy_user_agent);
    // The escapes stand in a raw string, so the JSON reader decodes them and not the compiler. The
    // value is the legacy agent with two spaces before it and a no-break space and a tab after it;
    // it still counts as the legacy agent and reads as empty.
    const std::string legacy_padded = R"({"user_agent": "  )" + legacy + R"(\u00a0\t"})";
    // One more character than the legacy agent makes it the user's own text, which is kept.
    const std::string legacy_longer = R"({"user_agent": ")" + legacy + R"(."})";
    // The rows hold pointers into the two strings above, which therefore have to be named
    // variables that outlive the table.
    const rig::ReadCase<Settings> cases[] = {
        {R"({"torrent_associations": true})", "",
         [](const Settings& s) {
             EXPECT_TRUE(s.torrent_associations);
             EXPECT_EQ(rig::indented(s), rig::indented(Settings::defaults()));
         }},
        {legacy_padded.c_str(), "", [](const Settings& s) { EXPECT_EQ(s.user_agent, ""); }},
        {legacy_longer.c_str(), "",
         [&](const Settings& s) { EXPECT_EQ(s.user_agent, legacy + "."); }},
        {R"({"user_agent": " Harvel "})", "", [](const Settings& s) { EXPECT_EQ(s.user_agent, " Harvel "); }},
        {R"({"user_agent": null})", "invalid type: null"},
        {R"({"debrid_accounts": [{}, [5, "TorBox"], {"service": {"AllDebrid": null}, "enabled": false}]})", "",
         [](const Settings& s) {
             // The three rows show three spellings of an account: an empty object, an array that
             // stops after two members, and a service given as an object with one null member.
             // Whatever is left out takes its default, and enabled defaults to true.
             ASSERT_EQ(s.debrid_accounts.size(), 3u);
             EXPECT_EQ(s.debrid_accounts[0], DebridAccount{});
             EXPECT_TRUE(s.debrid_accounts[0].enabled);
             EXPECT_EQ(s.debrid_accounts[1], account(5, ServiceKind::TorBox));
             EXPECT_EQ(s.debrid_accounts[2].service, ServiceKind::AllDebrid);
             EXPECT_FALSE(s.debrid_accounts[2].enabled);
         }},
        {R"({"debrid_accounts": [{"service": "Real-Debrid"}]})",
         "unknown variant `Real-Debrid`, expected one of `RealDebrid`, `AllDebrid`, `Premiumize`, `TorBox`, "
         "`MegaDebrid`"},
        {R"({"debrid_accounts": [{"enabled": null}]})", "invalid type: null"},
        {R"({"site_logins": []})", "", [](const Settings& s) { EXPECT_TRUE(s.site_logins.empty()); }},
        {R"({"site_logins": [["a.example", "ann"]]})", "invalid length 2"},
        {R"({"site_logins": [{"site": "a.example"}]})", "invalid type: map"},
        {R"({"regional": {"custom": true, "order": "ymd"}})", "",
         [](const Settings& s) {
             // Only two members were given; the other two read as true and 1.
             EXPECT_EQ(s.regional, (platform::Regional{true, platform::DateOrder::Ymd, true, 1}));
         }},
        {R"({"regional": {"week_start": 256}})", "invalid value"},
        {R"({"regional": {"week_start": 9}})", "",
         [](const Settings& s) {
             // The reader checks only that the number fits its type. 256 is refused, but 9 is
             // accepted although no week has such a day, and it is written back as 9 without being
             // clamped.
             EXPECT_EQ(s.regional.week_start, 9);
             EXPECT_NE(rig::indented(s).find(R"("week_start": 9)"), std::string::npos);
         }},
        {R"({"regional": "dmy"})", "invalid type: string \"dmy\", expected struct Regional"},
        {R"({"regional": {"order": 5}})", "invalid type: integer `5`, expected variant identifier"},
        {R"({"regional": {"order": "DMY"}})", "unknown variant `DMY`, expected one of `dmy`, `mdy`, `ymd`"},
        {R"({"video_subs": {"langs": ["en", "de"]}})", "",
         [](const Settings& s) { EXPECT_EQ(s.video_subs, (Subs{{"en", "de"}, false, false})); }},
        {R"({"view": "Finished"})", "invalid type"},
        {R"({"view": {"Cat": "Music"}, "renderer": "direct3d", "window": null, "torrent_handler": true})", "",
         [](const Settings& s) {
             EXPECT_EQ(s.view, View::of_category(Category{CategoryKind::Music, 0}));
             EXPECT_EQ(s.renderer, Backend::Direct3d);
             EXPECT_EQ(s.torrent_handler, true);
         }},
        {R"({"renderer": "OpenGL"})", "unknown variant `OpenGL`"},
        {R"({"show_complete": null})", "invalid type: null"},
        {R"({"max_connections": 5.0})", "invalid type"},
        {R"({"interface_size": 65536})", "invalid value"},
        {R"({"branches": [true, false, false]})", "invalid length 3"},
        {R"({"Theme": "dark", "future_key": {"deep": [1, {"x": null}]}})", "",
         [](const Settings& s) { EXPECT_EQ(s.theme, "classic"); }},
        {R"("settings")", "invalid type: string"},
        {R"([null])", "invalid type: null"},
        {R"([false, 10, false, false, 500, false, 8, false, true, null])", "",
         [](const Settings& s) {
             // The ten elements fill the first ten fields by position. The tenth, null, lands on
             // complete_snoozed_until, and double_click_open, the field after it, takes its
             // default.
             EXPECT_FALSE(s.complete_snoozed_until);
             EXPECT_EQ(s.double_click_open, false);
         }},
    };
    rig::read_each<Settings>(cases);
    // A parsed value has already lost the first of two equal keys.
    rig::expect_read<Settings>(R"({"regional": {"order": "ymd", "order": "dmy"}})", "duplicate field `order`", "",
                               [](const Settings& s) { EXPECT_EQ(s.regional.order, platform::DateOrder::Dmy); });
}

TEST(SettingsReading, ARepeatedKeyFailsInTextAndTheLaterOneStandsInAValue) {
    // Both values are the same, which shows that the repeated key itself is refused in text,
    // whether or not the values disagree.
    rig::expect_read<Settings>(R"({"theme": "dark", "theme": "dark"})", "duplicate field `theme`", "",
                               [](const Settings& s) { EXPECT_EQ(s.theme, "dark"); });
}

TEST(SettingsReading, ASignInOfFourTextsFailsAsTooLongOnBothRoads) {
    // The text reader takes three texts and then finds a comma where the array should close. The
    // parsed array knows its length beforehand, so its message can name the 4.
    rig::expect_read<Settings>(R"({"site_logins": [["a.example", "ann", "pw", "more"]]})", "trailing characters",
                               "invalid length 4, expected fewer elements in array", [](const Settings&) {});
}

TEST(SettingsReading, TheArrayFormHoldsAtMostEveryField) {
    // The defaults' own values in field order, then one more: the text
    // stops at the extra element, the parsed value counts the whole array.
    const auto defaults = Settings::defaults().to_value();
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    for (const std::string& key : rig::table_keys<Settings>()) {
        // The record is const, and operator[] on a const object must not be given a missing key,
        // so contains() is asked first. Unset optionals become null, which their fields accept,
        // and the unwritten flag gets an explicit false to hold its position.
        elements.push_back(key == "torrent_associations" ? nlohmann::ordered_json(false)
                           : defaults.contains(key)     ? defaults[key]
                                                        : nlohmann::ordered_json(nullptr));
    }
    elements.push_back(0);
    // 129 fields and the extra element make the 130 in the message.
    rig::expect_read<Settings>(elements.dump(), "trailing characters",
                               "invalid length 130, expected fewer elements in array", [](const Settings&) {});
    elements.erase(elements.size() - 1);
    rig::expect_read<Settings>(elements.dump(), "", std::nullopt, [](const Settings& s) {
        // No fixed region is needed, since both sides come from the same environment.
        EXPECT_EQ(rig::indented(s), rig::indented(Settings::defaults()));
    });
}

TEST(Credentials, KindMayStandAnywhereAndComesFirstWhenWritten) {
    // A row without a credential is one that must be refused, and fails then holds the start of
    // the expected message.
    struct Case {
        const char* secret;
        std::optional<Credential> credential;
        std::string fails;
    };
    const Case cases[] = {
        {R"({"token":"t1","kind":"token"})", TokenCredential{"t1"}, ""},
        {R"({"client_id":"c","kind":"oauth","client_secret":"s","refresh_token":"r","extra":1})",
         OauthCredential{"c", "s", "r"}, ""},
        {R"({"kind":"login","user":"u","password":"p"})", LoginCredential{"u", "p"}, ""},
        {R"({"token":"t1"})", std::nullopt, "missing field `kind`"},
        {R"({"kind":"password","password":"p"})", std::nullopt, "unknown variant `password`"},
        {R"({"kind":"login","user":"u"})", std::nullopt, "missing field `password`"},
        {R"({"kind":"Token","token":"t1"})", std::nullopt, "unknown variant `Token`"},
        {"", std::nullopt, "EOF while parsing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret);
        const auto read = read_credential(c.secret);
        // Each secret is also read through an account, which has to agree with the direct read and
        // hand on the account's id and service.
        const auto from_account = credential_from_account(account(9, ServiceKind::Premiumize, c.secret));
        if (c.credential) {
            ASSERT_TRUE(read) << read.error().what;
            EXPECT_EQ(*read, *c.credential);
            ASSERT_TRUE(from_account);
            EXPECT_EQ(from_account->id, 9u);
            EXPECT_EQ(from_account->service, ServiceKind::Premiumize);
        } else {
            ASSERT_FALSE(read);
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // message may go on after the expected words.
            EXPECT_EQ(read.error().what.rfind(c.fails, 0), 0u) << read.error().what;
            EXPECT_FALSE(from_account);
        }
    }
    // The quote inside the token must be escaped, or the text would end early when it is read
    // again.
    EXPECT_EQ(credential_text(TokenCredential{"t\"1"}), R"({"kind":"token","token":"t\"1"})");
    EXPECT_EQ(credential_text(OauthCredential{"c", "s", "r"}),
              R"({"kind":"oauth","client_id":"c","client_secret":"s","refresh_token":"r"})");
}

TEST(Credentials, AnAccountWhoseSecretHoldsNoCredentialStillReads) {
    const secrets::RawSecrets raw;
    auto read = settings_from_text(R"({"debrid_accounts": [{"id": 2, "secret": "not a credential"}]})");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->debrid_accounts.size(), 1u);
    // Reading the settings does not look inside the secret. A damaged one shows up only when the
    // credential is asked for, so it does not cost the user the rest of the record.
    EXPECT_FALSE(credential_from_account(read->debrid_accounts[0]));
}

// A switched-off account still yields its credential, so a caller that cares about enabled has to
// check it itself.
TEST(Credentials, EnabledIsNotLookedAtAndOnlyWhiteSpaceMaySurroundTheText) {
    struct Case {
        bool enabled;
        const char* secret;
        bool reads;
    };
    const Case cases[] = {
        {false, R"({"kind":"token","token":"t1"})", true},
        {true, R"({"kind":"token","token":"t1"} trailing)", false},
        {true, R"({"kind":"token","token":"t1"}{})", false},
        {true, " \n\t{\"kind\":\"token\",\"token\":\"t1\"}\r\n ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret);
        DebridAccount a = account(4, ServiceKind::AllDebrid, c.secret);
        a.enabled = c.enabled;
        const auto got = credential_from_account(a);
        // The values below are looked at only for rows that read, and a row with the wrong outcome
        // ends the test here.
        ASSERT_EQ(got.has_value(), c.reads);
        if (got) {
            EXPECT_EQ(got->credential, Credential{TokenCredential{"t1"}});
            EXPECT_EQ(got->id, 4u);
        }
    }
}

TEST(HostLists, AHosterReadsItsDomainsOrNone) {
    // A missing list reads as empty, but a single text in its place is refused and not taken as a
    // list of one.
    const rig::ReadCase<Hoster> cases[] = {
        {R"({"domains": ["a.example", "b.example"]})", "",
         [](const Hoster& h) { EXPECT_EQ(h.domains, (std::vector<std::string>{"a.example", "b.example"})); }},
        {R"({})", "", [](const Hoster& h) { EXPECT_TRUE(h.domains.empty()); }},
        {R"({"domains": "a.example"})", "invalid type: string"},
    };
    rig::read_each<Hoster>(cases);
}

}  // namespace
}  // namespace harvel::model
