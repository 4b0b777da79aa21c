// The rules every stored record is read by: each failure with its words and
// its line and column in a text, the same records read from a parsed value
// with that road's differences, and what the text itself may not hold (a
// byte-order mark, nesting 128 deep, a key given twice).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/choice_sink.h"
#include "json/container_sinks.h"
#include "json/located_json.h"
#include "json/record_sink.h"
#include "json/tagged_choice_sink.h"
#include "json/value_replay.h"

namespace harvel::json {

enum class Service : std::uint8_t { RealDebrid, AllDebrid, Premiumize, TorBox, MegaDebrid };
enum class Order : std::uint8_t { Dmy, Mdy };
enum class Only : std::uint8_t { One };

// The names stand in the order of the enumerators, since a name's position picks the value:
// "TorBox" is at 3 and must read as Service::TorBox. Keep both lists in step when adding one.
template <>
struct ChoiceNames<Service> {
    static constexpr std::array<std::string_view, 5> names{"RealDebrid", "AllDebrid", "Premiumize", "TorBox",
                                                           "MegaDebrid"};
};
// The spelling in the text is this table's, not the enumerator's, and case counts. With two names
// the failure says "`dmy` or `mdy`"; with the five of Service it says "one of" and lists them.
template <>
struct ChoiceNames<Order> {
    static constexpr std::array<std::string_view, 2> names{"dmy", "mdy"};
};
template <>
struct ChoiceNames<Only> {
    static constexpr std::array<std::string_view, 1> names{"One"};
};

// A kind with the id of a custom one: "General" or {"Custom": 7}.
struct Kind {
    std::size_t index = 0;
    // Has a meaning only when index is 1; for "General" it stays 0, so that comparing two kinds
    // works.
    std::uint64_t custom = 0;
    bool operator==(const Kind&) const = default;
};
template <>
struct ChoiceNames<Kind> {
    static constexpr std::array<std::string_view, 2> names{"General", "Custom"};
    // Records only which name was read. The data, if the name has any, arrives through
    // data_sink().
    static void choose(Kind& kind, std::size_t index) { kind.index = index; }
    // A null sink marks a name without data. {"Custom": 7} sets index to 1 and reads 7 into
    // custom, giving Kind{1, 7}, while a bare "Custom" fails because its data is lacking.
    static std::unique_ptr<ValueSink> data_sink(Kind& kind, std::size_t index) {
        return index == 1 ? sink_for(kind.custom) : nullptr;
    }
};

struct Token {
    std::string token;
    bool operator==(const Token&) const = default;
};
struct Login {
    std::string user;
    std::string password;
    bool operator==(const Login&) const = default;
};
template <>
struct RecordFields<Token> {
    static constexpr std::string_view name = "Token";
    static constexpr std::tuple fields{required_field<&Token::token>("token")};
};
template <>
struct RecordFields<Login> {
    static constexpr std::string_view name = "Login";
    static constexpr std::tuple fields{required_field<&Login::user>("user"),
                                       required_field<&Login::password>("password")};
};

using Credential = std::variant<Token, Login>;
// The order of the names is the order of the indexes that alternative() takes: 0 for token, 1 for
// login.
template <>
struct TaggedChoice<Credential> {
    static constexpr std::string_view name = "Credential";
    static constexpr std::string_view tag = "kind";
    static constexpr std::array<std::string_view, 2> names{"token", "login"};
    // Puts the new alternative into the variant first and returns a sink that writes into it
    // directly. The target must outlive the sink, and a second emplace would leave the earlier
    // sink with a dead reference. Any index but 0 gives a Login, which relies on callers passing
    // only a position within names.
    static std::unique_ptr<RecordSinkBase> alternative(Credential& target, std::size_t index) {
        if (index == 0) return std::make_unique<RecordSink<Token>>(target.emplace<Token>());
        return std::make_unique<RecordSink<Login>>(target.emplace<Login>());
    }
};

// A field's own reader: it takes the node in place of the usual reading for the type. A failure of
// read_string passes through unchanged, so a wrong type keeps its usual words.
JsonRead<std::string> read_shouted(const JsonNode& node) {
    auto text = read_string(node);
    if (!text) return text;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : *text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The initial values here are what a record keeps for keys its text leaves out, so a text without
// "enabled" gives true.
struct Account {
    std::uint64_t id = 0;
    Service service = Service::RealDebrid;
    bool enabled = true;
    std::string user;
    std::uint8_t week_start = 0;
    std::int16_t offset = 0;
    double ratio = 0;
    std::optional<std::int64_t> fetched;
    std::array<bool, 3> days{};
    std::tuple<std::int64_t, std::string> entry{};
    std::map<std::string, std::uint32_t> folders;
    std::vector<Order> orders;
    Kind kind;
    std::optional<Credential> credential;
    std::string secret;

    bool operator==(const Account&) const = default;
};

// The order of the entries is also the order of the values when the record is written as an array,
// so moving one changes how arrays read. Only id must be present. The 15 entries are the number
// named in the failure for "[]".
template <>
struct RecordFields<Account> {
    static constexpr std::string_view name = "Account";
    static constexpr std::tuple fields{
        required_field<&Account::id>("id"),    field<&Account::service>("service"),
        field<&Account::enabled>("enabled"),   field<&Account::user>("user"),
        field<&Account::week_start>("week_start"), field<&Account::offset>("offset"),
        field<&Account::ratio>("ratio"),       field<&Account::fetched>("fetched"),
        field<&Account::days>("days"),         field<&Account::entry>("entry"),
        field<&Account::folders>("folders"),   field<&Account::orders>("orders"),
        field<&Account::kind>("kind"),         field<&Account::credential>("credential"),
        hooked_field<&Account::secret, read_shouted>("secret")};
};

struct Pair {
    std::string name;
    std::optional<std::uint64_t> size;
    bool operator==(const Pair&) const = default;
};
template <>
struct RecordFields<Pair> {
    static constexpr std::string_view name = "Pair";
    // An optional type does not make the key optional: size may be null but must be given.
    // ["n",null] reads, while ["n"] fails for its length.
    static constexpr std::tuple fields{field<&Pair::name>("name"), required_field<&Pair::size>("size")};
};

namespace {

// Gives "read" on success, so a case that should fail but does not shows up as a plain mismatch.
// The text is needed again to turn the error's offset into a line and column.
std::string text_failure(std::string_view text) {
    auto read = read_record<Account>(text);
    if (read) return "read";
    return describe(read.error(), text);
}

// Compares the words alone, because a parsed value no longer knows where in the text it stood. The
// text must be valid JSON, or parse() throws before the reader runs.
std::string value_failure(std::string_view text) {
    auto read = read_record_value<Account>(nlohmann::ordered_json::parse(text));
    if (read) return "read";
    return read.error().what;
}

TEST(StoredRecordRules, EachFailureFromTextHasItsWordsAndPlace) {
    struct Case {
        std::string text;
        std::string failure;
    };
    // Columns count from 1, and a wrong scalar is placed at its last byte: in {"id":5.0} the
    // number covers columns 7 to 9, so 9 is reported. A repeated key is placed at its closing
    // quote, 12 in the second case, and a missing field at the closing brace of the object that
    // lacks it. 18446744073709551616 is one more than u64 holds, so it arrives as a floating point
    // number and fails by type rather than by value.
    const Case cases[] = {
        {"{\"user\":\"a\"\n}", "missing field `id` at line 2 column 1"},
        {R"({"id":1,"id":1})", "duplicate field `id` at line 1 column 12"},
        {R"({"id":true})", "invalid type: boolean `true`, expected u64 at line 1 column 10"},
        {R"({"id":5.0})", "invalid type: floating point `5.0`, expected u64 at line 1 column 9"},
        {R"({"id":1e3})", "invalid type: floating point `1000.0`, expected u64 at line 1 column 9"},
        {R"({"id":"5"})", "invalid type: string \"5\", expected u64 at line 1 column 9"},
        {R"({"id":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 8"},
        {R"({"id":18446744073709551616})",
         "invalid type: floating point `18446744073709551616.0`, expected u64 at line 1 column 26"},
        {R"({"id":1,"week_start":300})", "invalid value: integer `300`, expected u8 at line 1 column 24"},
        {R"({"id":1,"offset":40000})", "invalid value: integer `40000`, expected i16 at line 1 column 22"},
        {R"({"id":1,"enabled":null})", "invalid type: null, expected a boolean at line 1 column 22"},
        {R"({"id":1,"enabled":1})", "invalid type: integer `1`, expected a boolean at line 1 column 19"},
        {R"({"id":1,"ratio":"x"})", "invalid type: string \"x\", expected f64 at line 1 column 19"},
        {R"({"id":1,"days":[true,false]})", "invalid length 2, expected an array of length 3 at line 1 column 27"},
        {R"({"id":1,"days":[true,false,true,true]})", "trailing characters at line 1 column 36"},
        {R"({"id":1,"entry":[1]})", "invalid length 1, expected a tuple of size 2 at line 1 column 19"},
        {R"({"id":1,"folders":[]})", "invalid type: sequence, expected a map at line 1 column 19"},
        {R"({"id":1,"service":"realdebrid"})",
         "unknown variant `realdebrid`, expected one of `RealDebrid`, `AllDebrid`, `Premiumize`, `TorBox`, "
         "`MegaDebrid` at line 1 column 30"},
        {R"({"id":1,"orders":["ymd"]})", "unknown variant `ymd`, expected `dmy` or `mdy` at line 1 column 23"},
        {R"({"id":1,"service":{"TorBox":1}})", "invalid type: integer `1`, expected unit variant at line 1 column 29"},
        {R"({"id":1,"service":{"TorBox":null,"AllDebrid":null}})",
         "invalid value: map, expected map with a single key at line 1 column 44"},
        {R"({"id":1,"service":5})", "invalid type: integer `5`, expected string or map at line 1 column 19"},
        {R"({"id":1,"kind":"Custom"})",
         "invalid type: unit variant, expected newtype variant at line 1 column 23"},
        {R"({"id":1,"credential":{"token":"t"}})", "missing field `kind` at line 1 column 34"},
        {R"({"id":1,"credential":{"kind":"password"}})",
         "unknown variant `password`, expected `token` or `login` at line 1 column 39"},
        {R"({"id":1,"credential":{"kind":"login","user":"u"}})", "missing field `password` at line 1 column 48"},
        {R"({"id":1,"other":[1,}})", "expected value at line 1 column 20"},
        {R"({"id":1,})", "trailing comma at line 1 column 9"},
        {R"({"id":1,"days":[true,]})", "trailing comma at line 1 column 22"},
        {"{\"id\":1,\"user\":\"abc", "EOF while parsing a string at line 1 column 19"},
        {R"({"id":1 "user":"a"})", "expected `,` or `}` at line 1 column 9"},
        {R"({"id" 1})", "expected `:` at line 1 column 7"},
        {R"({"id":tru})", "expected ident at line 1 column 10"},
        {R"({"id":ok})", "expected value at line 1 column 7"},
        {R"({"id":1} x)", "trailing characters at line 1 column 10"},
        {R"({"id":1)", "EOF while parsing an object at line 1 column 7"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[]", "invalid length 0, expected struct Account with 15 elements at line 1 column 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_failure(c.text), c.failure) << c.text;
}

TEST(StoredRecordRules, TextsThatAreNotStrictJsonFail) {
    for (const std::string text :
         {"\xEF\xBB\xBF{\"id\":1}", "{\"id\":1 /* c */}", "{'id':1}", "{\"id\":NaN}", "{\"id\":1,\"user\":\"\x01\"}",
          "{\"id\":1,\"user\":\"\\ud800\"}", "{\"id\":1,\"user\":\"\xff\"}"}) {
        EXPECT_FALSE(read_record<Account>(text)) << text;
    }
    // The mark is refused as the first byte of the text, not skipped, hence column 1.
    EXPECT_EQ(text_failure("\xEF\xBB\xBF{\"id\":1}"), "expected value at line 1 column 1");
}

TEST(StoredRecordRules, NestingDeeperThan127Fails) {
    // The record's object is one level and the arrays make up the rest, so nested(127) holds 126
    // arrays. They sit under a key the record does not know, which shows that skipped values count
    // towards the limit too.
    const auto nested = [](std::size_t depth) {
        return R"({"id":1,"other":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_TRUE(read_record<Account>(nested(127)));
    auto refused = read_record<Account>(nested(128));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().what, "recursion limit exceeded");
}

TEST(StoredRecordRules, RecordsReadInBothFormsWithTheirOwnReaders) {
    // enabled and user are not set here: the object leaves them out, so they must keep their
    // defaults, true and an empty string.
    Account expected;
    expected.id = 5;
    expected.service = Service::TorBox;
    expected.week_start = 255;
    expected.offset = -3;
    expected.ratio = 5;
    expected.fetched = -7;
    expected.days = {true, false, true};
    expected.entry = {-1, "x"};
    expected.folders = {{"a", 2}};
    expected.orders = {Order::Mdy, Order::Dmy};
    expected.kind = Kind{1, 7};
    expected.credential = Login{"u", "p"};
    expected.secret = "SHOUTED";
    // "Id" differs from "id" by case and is skipped as unknown, so id stays 5. The map's repeated
    // "a" is no fault, unlike a repeated field, and the later 2 stands. The credential's kind
    // comes last, so user and password have to be held until it names the login.
    const std::string object =
        R"({"Id":0,"id":5,"service":{"TorBox":null},"week_start":255,"offset":-3,"ratio":5,"fetched":-7,)"
        R"("days":[true,false,true],"entry":[-1,"x"],"folders":{"a":1,"a":2},"orders":["mdy","dmy"],)"
        R"("kind":{"Custom":7},"credential":{"user":"u","password":"p","kind":"login"},"secret":"shouted"})";
    // An array cannot skip a place, so the defaults true and "" are written out here. The
    // credential is an array as well, with its tag first and then user and password in the order
    // of Login's fields.
    const std::string array =
        R"([5,"TorBox",true,"",255,-3,5,-7,[true,false,true],[-1,"x"],{"a":2},["mdy","dmy"],{"Custom":7},)"
        R"(["login","u","p"],"shouted"])";
    // Two forms by two roads make four reads, and they must all give the same record.
    for (const std::string& text : {object, array}) {
        EXPECT_EQ(read_record<Account>(text), expected) << text;
        EXPECT_EQ(read_record_value<Account>(nlohmann::ordered_json::parse(text)), expected) << text;
    }
    // An array may stop after the required fields; the rest take defaults.
    Account only_id;
    only_id.id = 5;
    EXPECT_EQ(read_record<Account>("[5]").value(), only_id);
    EXPECT_EQ(read_record<Pair>(R"(["n",null])").value(), (Pair{"n", std::nullopt}));
    auto short_pair = read_record<Pair>(R"(["n"])");
    ASSERT_FALSE(short_pair);
    EXPECT_EQ(short_pair.error().what, "invalid length 1, expected struct Pair with 2 elements");
}

TEST(StoredRecordRules, AParsedValueLetsTheLaterKeyStandAndNamesWholeLengths) {
    struct Case {
        std::string text;
        std::string failure;
    };
    // Parsing leaves one id with the later value, so the reader never sees the repeat. Because a
    // parsed array knows its length, a surplus is reported by the whole count: 15 fields and one
    // more give 16, and four days give 4, where the text road says "trailing characters".
    const Case cases[] = {
        {R"({"id":1,"id":2,"user":"later"})", "read"},
        {"[1,\"TorBox\",true,\"\",0,0,0,null,[true,true,true],[1,\"a\"],{},[],\"General\",null,\"\",\"surplus\"]",
         "invalid length 16, expected fewer elements in array"},
        {R"({"id":1,"days":[true,true,true,true]})", "invalid length 4, expected fewer elements in array"},
        {R"({"id":1,"service":{"TorBox":null,"AllDebrid":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"id":1,"service":[]})", "invalid type: sequence, expected string or map"},
        {R"({"id":-1})", "invalid value: integer `-1`, expected u64"},
        {R"({"user":"a"})", "missing field `id`"},
    };
    for (const Case& c : cases) EXPECT_EQ(value_failure(c.text), c.failure) << c.text;
    // One text, two outcomes: the parsed value gives the later id, 2, while reading the text
    // itself refuses the repeated key.
    auto later = read_record_value<Account>(nlohmann::ordered_json::parse(R"({"id":1,"id":2})"));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->id, 2u);
    EXPECT_FALSE(read_record<Account>(R"({"id":1,"id":2})"));
}

}  // namespace

}  // namespace harvel::json
