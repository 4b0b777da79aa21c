// TorBox's answers as (status, body, Retry-After) rows, its records read
// from the parsed data value, the judgement of a transfer, and its text
// helpers; RFC 3339 times against python3's datetime.

#include <gtest/gtest.h>

#include <string>

#include "debrid/tests/outcome_rig.h"
#include "debrid/services/torbox/records.h"
#include "testing/program_output.h"

namespace {

using namespace harvel::debrid;
using namespace harvel::debrid::torbox;
using harvel::json::JsonNode;
using rig::Expected;

using Case = rig::AnswerCase<JsonValue>;

// Checks the kind of the data value and nothing about its content. The lambda takes `kind` by
// value because it is called after this function has returned.
Expected<JsonValue> data_of_kind(JsonNode::Kind kind) {
    return {[kind](const JsonValue& v) { EXPECT_EQ(v.kind, kind); }};
}

// Each row runs one answer through torbox_answer_check. A 429 is settled by its status even when
// the body reports success. Otherwise a readable envelope outranks the status: a 404 with a good
// body succeeds, and a 500 with NO_AUTH is a sign-in failure. The status matters again once the
// body can't be read, where 5xx means the service is down and 200 or 404 means an unreadable
// answer.
TEST(debrid_torbox, TheEnvelopeDecidesByCodeThenSuccess) {
    // Stands for the Retry-After of the first 429 row, whose failure has to carry the wait. The
    // second 429 row has none and expects too_many_requests without a time.
    const auto three = std::chrono::seconds(3);
    const std::string ok = R"({"success":true,"error":null,"detail":"Found.","data":{"id":1}})";
    // An error code beats success: ACTIVE_LIMIT fails although success is true, while null or ""
    // counts as no code. Codes are matched by exact case, so "no_auth" is unknown and its text is
    // the detail, or the code itself when the detail is empty or absent. An absent detail is fine
    // but a null one makes the envelope unreadable, as does a repeated key. The last row gives the
    // envelope as an array in the order success, error, detail, data, so 7 is the data.
    const Case cases[] = {
        {200, ok, data_of_kind(JsonNode::Kind::Object)},
        {404, ok, data_of_kind(JsonNode::Kind::Object)},
        {429, ok, {rig::waited(three)}, three},
        {429, ok, {too_many_requests({})}},
        {502, "<html>Bad Gateway</html>", {ErrorKind::ServiceDown}},
        {200, "<html>Bad Gateway</html>", {rig::unreadable}},
        {404, "<html>Not Found</html>", {rig::unreadable}},
        {200, ok + " {}", {rig::unreadable}},
        {500, ok + " {}", {ErrorKind::ServiceDown}},
        {200, R"({"success":false,"error":"NO_AUTH","detail":"No auth."})", {ErrorKind::SignIn}},
        {401, R"({"success":false,"error":"NO_AUTH","detail":"No auth."})", {ErrorKind::SignIn}},
        {500, R"({"success":false,"error":"NO_AUTH"})", {ErrorKind::SignIn}},
        {200, R"({"success":true,"error":"ACTIVE_LIMIT","data":{}})", {ErrorKind::TooManyActive}},
        {200, R"({"success":true,"error":"","data":5})", {[](const JsonValue& v) { EXPECT_EQ(v.unsigned_number, 5u); }}},
        {200, R"({"success":true,"data":5})", data_of_kind(JsonNode::Kind::Unsigned)},
        {200, R"({"success":true})", data_of_kind(JsonNode::Kind::Null)},
        {200, R"({"success":false,"detail":"Something failed."})", {other_error("Something failed.")}},
        {200, R"({})", {other_error("")}},
        {200, R"({"success":false,"error":"no_auth","detail":"Lower."})", {other_error("Lower.")}},
        {200, R"({"success":false,"error":"no_auth","detail":""})", {other_error("no_auth")}},
        {200, R"({"success":false,"error":"no_auth"})", {other_error("no_auth")}},
        {200, R"({"success":false,"error":"UNSUPPORTED_SITE"})", {NotSupported{}}},
        {200, R"({"success":false,"detail":null})", {rig::unreadable}},
        {500, R"({"success":false,"detail":null})", {ErrorKind::ServiceDown}},
        {200, R"({"success":"true","data":1})", {rig::unreadable}},
        {200, R"({"success":true,"success":true,"data":1})", {rig::unreadable}},
        {200, R"([true,null,"",7])", data_of_kind(JsonNode::Kind::Unsigned)},
    };
    rig::run_answers<JsonValue>(cases, torbox_answer_check);
}

// Compares the whole Failure, not just its kind, so a code that moves to another kind or gains a
// text shows up here. UNSUPPORTED_SITE is the one row that yields NotSupported instead of an error
// kind.
TEST(debrid_torbox, EveryCodeOfTheTable) {
    const std::pair<std::string_view, Failure> rows[] = {
        {"NO_AUTH", error_of(ErrorKind::SignIn)},
        {"BAD_TOKEN", error_of(ErrorKind::SignIn)},
        {"AUTH_ERROR", error_of(ErrorKind::SignIn)},
        {"PLAN_RESTRICTED_FEATURE", error_of(ErrorKind::NotPremium)},
        {"TEMPORARILY_DISABLED", error_of(ErrorKind::HostDown)},
        {"MONTHLY_LIMIT", error_of(ErrorKind::LimitReached)},
        {"COOLDOWN_LIMIT", error_of(ErrorKind::LimitReached)},
        {"DOWNLOAD_TOO_LARGE", error_of(ErrorKind::LimitReached)},
        {"ACTIVE_LIMIT", error_of(ErrorKind::TooManyActive)},
        {"LINK_OFFLINE", error_of(ErrorKind::FileUnavailable)},
        {"INVALID_LINK", error_of(ErrorKind::FileUnavailable)},
        {"ITEM_NOT_FOUND", error_of(ErrorKind::FileUnavailable)},
        {"UNKNOWN_ERROR", error_of(ErrorKind::ServiceDown)},
        {"DATABASE_ERROR", error_of(ErrorKind::ServiceDown)},
        {"DOWNLOAD_SERVER_ERROR", error_of(ErrorKind::ServiceDown)},
        {"BOZO_TORRENT", error_of(ErrorKind::TorrentUnavailable)},
        {"INVALID_HASH", error_of(ErrorKind::TorrentUnavailable)},
        {"UNSUPPORTED_SITE", NotSupported{}},
    };
    for (const auto& [code, expected] : rows) {
        SCOPED_TRACE(code);
        // The code is pasted in without escaping, which works because the codes are plain capitals
        // and underscores. The detail "d" is there to show that a known code doesn't fall back to
        // the detail's text.
        const std::string body = R"({"success":false,"error":")" + std::string(code) + R"(","detail":"d"})";
        // Status 200 and no Retry-After leave the code as the only thing that can decide the
        // failure.
        const auto got = torbox_answer_check(200, body, {});
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), expected);
    }
}

// The data value of a success envelope read as T.
template <class T>
Outcome<T> data_as(const std::string& data) {
    // `data` is pasted in as raw JSON, so it must be one complete value. A broken one fails here
    // as an unreadable envelope and never reaches the record's reader, which would hide what a row
    // means to test.
    const auto value = torbox_answer_check(200, R"({"success":true,"data":)" + data + "}", {});
    if (!value) return std::unexpected(value.error());
    return torbox_read_data<T>(*value);
}

// Each row takes the full path of a real answer, envelope first and then torbox_read_data. A
// required field that is absent or of the wrong type makes the record unreadable, while optional
// fields fall back to empty, zero or none.
TEST(debrid_torbox, RecordsAreReadFromTheParsedData) {
    rig::expect_outcome(data_as<DeviceCode>(R"({"device_code":"d","code":"C"})"), Expected<DeviceCode>([](const DeviceCode& d) {
                            EXPECT_EQ(d.verification_url, "");
                            EXPECT_EQ(d.interval, 0u);
                            EXPECT_FALSE(d.expires_at);
                        }));
    // `code` is required, unlike the address, interval and expiry that the row above leaves out.
    rig::expect_outcome(data_as<DeviceCode>(R"({"device_code":"d"})"), Expected<DeviceCode>(rig::unreadable));
    // A record may also come as an array read by position, but then two values out of five are too
    // few. The next row gives all five, with null for the expiry, and is read.
    rig::expect_outcome(data_as<DeviceCode>(R"(["d","C"])"), Expected<DeviceCode>(rig::unreadable));
    rig::expect_outcome(data_as<DeviceCode>(R"(["d","C","https://torbox.app/oauth/device",5,null])"),
                        Expected<DeviceCode>([](const DeviceCode& d) { EXPECT_EQ(d.interval, 5u); }));
    // Null data passes the envelope check, so it is the record's own reader that has to refuse it.
    rig::expect_outcome(data_as<Token>("null"), Expected<Token>(rig::unreadable));
    rig::expect_outcome(data_as<Token>(R"({"access_token":"a","token_type":"Bearer"})"),
                        Expected<Token>([](const Token& t) { EXPECT_EQ(t.access_token, "a"); }));
    // The plan is a signed number: -1 has to survive the reading, unlike an item's id, where a
    // negative value is refused.
    rig::expect_outcome(data_as<User>(R"({"email":"e@x","plan":-1,"premium_expires_at":"2030-01-01T00:00:00Z"})"),
                        Expected<User>([](const User& u) { EXPECT_EQ(u.plan, -1); }));
    // Inside the data a repeated key takes the later value; in the envelope
    // it is refused (above).
    rig::expect_outcome(data_as<Item>(R"({"id":1,"id":2})"), Expected<Item>([](const Item& i) { EXPECT_EQ(i.id, 2u); }));
    // An item with nothing but its id is valid, and its empty state is judged as queued at 0
    // instead of as a failure.
    rig::expect_outcome(data_as<Item>(R"({"id":7})"), Expected<Item>([](const Item& i) {
                            EXPECT_EQ(i.download_state, "");
                            EXPECT_EQ(torbox_item_state(i), TransferState(InProgress{"queued", 0.0F}));
                        }));
    // An id must be written as a plain unsigned 64-bit integer. 1.0 and 1e0 equal 1 but are
    // refused for their form, "1" for being a string, -1 for its sign, and the last is 2^64, one
    // more than the type can hold.
    for (const char* id : {"1.0", "1e0", "\"1\"", "-1", "18446744073709551616"}) {
        SCOPED_TRACE(id);
        rig::expect_outcome(data_as<Item>(std::string(R"({"id":)") + id + "}"), Expected<Item>(rig::unreadable));
    }
    // One incomplete file entry refuses the whole item; it isn't dropped from the list.
    rig::expect_outcome(data_as<Item>(R"({"id":1,"files":[{"name":"a"}]})"), Expected<Item>(rig::unreadable));
    rig::expect_outcome(data_as<Item>(R"({"id":1,"files":[{"id":3,"name":"a/b.mkv","size":9}]})"),
                        Expected<Item>([](const Item& i) { EXPECT_EQ(i.files.at(0).name, "a/b.mkv"); }));
    rig::expect_outcome(data_as<std::vector<Item>>(R"([{"id":1},{"id":2}])"),
                        Expected<std::vector<Item>>([](const std::vector<Item>& l) { EXPECT_EQ(l.size(), 2u); }));
    // A single object is not taken for a list of one, so a caller that wants a list must ask for
    // one item as Item.
    rig::expect_outcome(data_as<std::vector<Item>>(R"({"id":1})"), Expected<std::vector<Item>>(rig::unreadable));
    // An empty hoster entry is kept with its defaults, so the list still has two entries. An
    // absent `domains` is therefore fine, but the null in the next row is not.
    rig::expect_outcome(data_as<std::vector<Hoster>>(R"([{"name":"h","domains":["h.example","h2.example"]},{}])"),
                        Expected<std::vector<Hoster>>([](const std::vector<Hoster>& h) {
                            ASSERT_EQ(h.size(), 2u);
                            EXPECT_EQ(h[0].domains.size(), 2u);
                        }));
    rig::expect_outcome(data_as<std::vector<Hoster>>(R"([{"domains":null}])"),
                        Expected<std::vector<Hoster>>(rig::unreadable));
}

// Builds an item straight from its fields, without JSON, so the judgement can be tested on values
// such as a progress of 1.5. The defaults describe a transfer that has just begun: no error,
// nothing finished and nothing present.
Item item(std::string state, std::optional<std::string> error = {}, double progress = 0, bool finished = false,
          bool present = false) {
    Item made;
    made.download_state = std::move(state);
    made.error = std::move(error);
    made.progress = progress;
    made.download_finished = finished;
    made.download_present = present;
    return made;
}

// An error text that isn't blank fails the transfer even when the files are finished and present.
// Ready needs both flags: finished without present stays in progress at 1.0. A progress outside 0
// to 1 is clamped, so 1.5 gives 1.0 and -0.5 gives 0.0.
TEST(debrid_torbox, TransfersAreJudgedInProgressReadyOrFailed) {
    // A failure keeps the service's text as it came, case and outer spaces included (" x " stays "
    // x "), whereas an in-progress label is lower-cased.
    const auto failed = [](std::string text) { return TransferState(TransferFailed{other_error(std::move(text))}); };
    struct Row {
        Item item;
        TransferState expected;
    };
    // "Failed (No Seeds)" fails with words after it and "ERROR" fails in capitals, but "errored"
    // is still in progress, so a test for texts that merely begin with "error" would be wrong. An
    // empty state gets the label "queued".
    const Row rows[] = {
        {item("Failed (No Seeds)"), failed("Failed (No Seeds)")},
        {item("ERROR"), failed("ERROR")},
        {item("errored"), InProgress{"errored", 0.0F}},
        {item("Downloading", {}, 0.25), InProgress{"downloading", 0.25F}},
        {item("", {}, 1.5), InProgress{"queued", 1.0F}},
        {item("stalled", {}, -0.5), InProgress{"stalled", 0.0F}},
        {item("DOWNLOAD\u0130NG"), InProgress{"downloadi\u0307ng", 0.0F}},  // full lower case: a dotted capital I
        {item("uploading", "   ", 1, true, true), Ready{}},
        {item("uploading", "x", 1, true, true), failed("x")},
        {item("uploading", " x ", 1, true, true), failed(" x ")},
        {item("uploading", {}, 1, true, false), InProgress{"uploading", 1.0F}},
        {item("cached", {}, 1, true, true), Ready{}},
    };
    for (const Row& row : rows) {
        // Names the row by its state only. Several rows share "uploading", so the expected value
        // in the message is what tells them apart.
        SCOPED_TRACE(row.item.download_state);
        EXPECT_EQ(torbox_item_state(row.item), row.expected);
    }
}

// An id is digits with at most one leading plus. A minus is refused even in "-0", and so are
// spaces on either side. UINT64_MAX is still read, and the number after it is an error instead of
// wrapping round to 0.
TEST(debrid_torbox, IdsAndLinks) {
    EXPECT_EQ(torbox_parse_id("+42"), 42u);
    EXPECT_EQ(torbox_parse_id("0"), 0u);
    EXPECT_EQ(torbox_parse_id("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"", "+", "-", "-0", "42 ", " 42", "4a", "18446744073709551616", "++1", "+-1"}) {
        SCOPED_TRACE(bad);
        const auto id = torbox_parse_id(bad);
        ASSERT_FALSE(id);
        EXPECT_EQ(id.error(), Failure(other_error("the service gave an id Harvel can't use")));
    }
    // Outer spaces go first, then the quotes at both ends, however many there are. Nothing is
    // trimmed after that, which is why the spaces inside the quotes of `" a "` stay. A quote in
    // the middle of the text is left alone.
    EXPECT_EQ(torbox_clean_link("  \"https://store.example/f?x=1\"  "), "https://store.example/f?x=1");
    EXPECT_EQ(torbox_clean_link("\"\"\"a\"\"\""), "a");
    EXPECT_EQ(torbox_clean_link("\" a \""), " a ");
    EXPECT_EQ(torbox_clean_link("\"\""), "");
    EXPECT_EQ(torbox_clean_link("a\"b"), "a\"b");
    // The path is given without a leading slash and lands below the base's own path, which has to
    // stay in the result.
    EXPECT_EQ(torbox_url(service_endpoints(), "user/me").text(), "https://api.torbox.app/v1/api/user/me");
}

// Python's reading of each text as whole seconds (floored), or "-".
std::vector<std::string> python_instants(const std::vector<std::string>& texts) {
    // With -c, python3 puts the arguments after the script into sys.argv from index 1. The script
    // prints one line for each text, "-" included, so line i belongs to text i. It floors because
    // a cast to a whole number would round times before 1970 towards zero.
    std::vector<std::string> arguments{"python3", "-c",
                                       "import sys, math\n"
                                       "from datetime import datetime\n"
                                       "for t in sys.argv[1:]:\n"
                                       "    try: print(math.floor(datetime.fromisoformat(t).timestamp()))\n"
                                       "    except ValueError: print('-')\n"};
    arguments.insert(arguments.end(), texts.begin(), texts.end());
    const auto run = harvel::testing::program_output(arguments);
    // ASSERT can't be used in a function that returns a value, so a failed start is recorded here
    // and an empty list returned. Callers must check the list's size before they index it.
    EXPECT_TRUE(run) << (run ? "" : run.error());
    std::vector<std::string> lines;
    if (!run) return lines;
    EXPECT_EQ(run->exit_code, 0) << run->output;
    std::string line;
    // A line counts once its newline arrives, so output cut off in the middle of a line gives one
    // entry too few and fails the caller's size check.
    for (const char c : run->output) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// The texts cover offsets on both sides of UTC, leap days, and fractions before and after 1970.
// 1969-12-31T23:59:59.5Z is -0.5 s and has to become -1, not 0. 02:00 at +02:00 is midnight UTC,
// the same second as the first text.
TEST(debrid_torbox, Rfc3339TimesAgreeWithPython) {
    const std::vector<std::string> texts{
        "2025-01-01T00:00:00Z",        "2025-01-01 02:00:00+02:00",    "2025-01-01T00:00:00.999Z",
        "1969-12-31T23:59:59Z",        "1969-12-31T23:59:59.5Z",       "1970-01-01T00:00:00+00:00",
        "2024-02-29T12:30:45-05:30",   "2000-02-29T23:59:59.123456+14:00", "1900-03-01T00:00:00Z",
        "9999-12-31T23:59:59-23:59",   "2030-06-15T08:00:00.1+00:30",
    };
    const auto expected = python_instants(texts);
    ASSERT_EQ(expected.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // A "-" would mean that Python refused the text and there is nothing to compare with. A
        // python3 whose fromisoformat doesn't take a trailing Z stops the test here.
        ASSERT_NE(expected[i], "-");
        const auto ours = rfc3339_to_unix(texts[i]);
        ASSERT_TRUE(ours);
        EXPECT_EQ(std::to_string(*ours), expected[i]);
    }
    // Fixed numbers keep these checks independent of the script.
    EXPECT_EQ(rfc3339_to_unix("2025-01-01T00:00:00Z"), 1735689600);
    EXPECT_EQ(rfc3339_to_unix("1969-12-31T23:59:59Z"), -1);
    EXPECT_EQ(rfc3339_to_unix("2025-01-01t00:00:00z"), 1735689600);
}

TEST(debrid_torbox, TextsPythonTakesButRfc3339DoesNot) {
    const std::vector<std::string> texts{
        "2025-01-01", "2025-01-01T00:00:00", "2025-01-01T00:00Z", "20250101T000000Z", "2025-01-01T00:00:00+0200",
        "2025-01-01T00:00:00.Z"};
    // Only the first four texts go to Python, to show that they are dates it reads. The numbers
    // aren't compared: the first two have no offset, so Python would read them in this computer's
    // time zone.
    const auto python = python_instants({texts.begin(), texts.begin() + 4});
    ASSERT_EQ(python.size(), 4u);
    for (const std::string& taken : python) EXPECT_NE(taken, "-");
    for (const std::string& text : texts) EXPECT_FALSE(rfc3339_to_unix(text)) << text;
    // The parts are checked against the calendar and the clock: 30 February, month 13, hour 24,
    // minute 60 and an offset of 24 hours are all refused. 29 February 2023 fails while the same
    // day of 2024 is read in the test above. Spaces around the text aren't trimmed.
    for (const char* bad : {"", "2025-02-30T00:00:00Z", "2025-13-01T00:00:00Z", "2025-01-01T24:00:00Z",
                            "2025-01-01T00:60:00Z", "2025-01-01T00:00:00+24:00", "2025-01-01X00:00:00Z",
                            "2025-01-01T00:00:00Z ", " 2025-01-01T00:00:00Z", "2023-02-29T00:00:00Z"}) {
        EXPECT_FALSE(rfc3339_to_unix(bad)) << bad;
    }
}

}  // namespace
