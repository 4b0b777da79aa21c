// AllDebrid's answers as (status, body, Retry-After) rows: the envelope,
// its error codes, the account and link records, the magnet records with
// their one-or-many status, and the file tree made flat.

#include <gtest/gtest.h>

#include <string>

#include "debrid/services/alldebrid/records.h"
#include "debrid/tests/outcome_rig.h"

namespace {

using namespace harvel::debrid;
using namespace harvel::debrid::alldebrid;
using rig::Expected;

// The row type comes from the shared answer rig. T is the record that the envelope's data is read
// into, so each table below is tied to one record.
template <class T>
using Case = rig::AnswerCase<T>;

// T can't be deduced when a plain array turns into a span, so each caller names it, as in
// run<Pin>(cases).
template <class T>
void run(std::span<const Case<T>> cases) {
    // The rig unpacks a row into the check's arguments (status, body and Retry-After). The generic
    // lambda only fixes T, because a template can't itself be passed as a function.
    rig::run_answers(cases, [](auto... answer) { return alldebrid_answer_check<T>(answer...); });
}

// The data is pasted in as raw JSON text, neither quoted nor escaped, so a row can pass an object,
// null or broken data. success("{}") gives {"status":"success","data":{}}.
std::string success(const std::string& data) { return R"({"status":"success","data":)" + data + "}"; }

// Here too the error is raw JSON and there is no data member at all, which the envelope has to
// accept.
std::string failure(const std::string& error) { return R"({"status":"error","error":)" + error + "}"; }

// A Pin with all four of its members. The envelope rows share it, so that what differs between
// them is the envelope or the status and not the record.
const std::string pin = R"({"pin":"ABCD","check":"c0ffee","expires_in":600,"user_url":"https://alldebrid.com/pin/?pin=ABCD"})";

// A 429 or 503 is decided by the status alone, even over a good body. A 400 with a good envelope
// still gives its data. Where the body doesn't read, the status picks the failure: 502 and 500
// give ServiceDown, while 404 and 200 give unreadable.
TEST(debrid_alldebrid, TheEnvelopeDecidesAfterTheStatusesThatComeFirst) {
    // Used twice in the 429 row: once as the Retry-After given to the check and once as the wait
    // expected back.
    const auto ten = std::chrono::seconds(10);
    auto has_pin = [](const Pin& p) {
        EXPECT_EQ(p.pin, "ABCD");
        EXPECT_EQ(p.expires_in, 600u);
    };
    // Only the exact word "success" together with data that isn't null yields the record.
    // "Success" counts as a failure, so its error code is used if there is one, and without an
    // error the result is ServiceDown. Codes match byte for byte: "link_down" and "LINK_DOWN " are
    // both unknown. An unknown code gives its message, or the code itself when the message is
    // empty or missing. Whitespace after the document is fine, a second document isn't. The
    // envelope may also be an array, but then all three places must be there, the error as null.
    const Case<Pin> cases[] = {
        {200, success(pin), {has_pin}},
        {400, success(pin), {has_pin}},
        {429, success(pin), {rig::waited(ten)}, ten},
        {503, success(pin), {too_many_requests({})}},
        {502, "<html><body>502 Bad Gateway</body></html>", {ErrorKind::ServiceDown}},
        {404, "<html><body>Not Found</body></html>", {rig::unreadable}},
        {200, "<html></html>", {rig::unreadable}},
        {200, success(pin) + "\n", {has_pin}},
        {200, success(pin) + success(pin), {rig::unreadable}},
        {500, success(pin) + " x", {ErrorKind::ServiceDown}},
        {200, R"({"status":"success","data":null})", {ErrorKind::ServiceDown}},
        {200, R"({"status":"success"})", {ErrorKind::ServiceDown}},
        {200, R"({"status":"Success","data":)" + pin + "}", {ErrorKind::ServiceDown}},
        {200, R"({"status":"Success","error":{"code":"AUTH_BAD_APIKEY"}})", {ErrorKind::SignIn}},
        {200, failure(R"({"code":"LINK_DOWN","message":"This link is not available"})"), {ErrorKind::FileUnavailable}},
        {200, failure(R"({"code":"LINK_NOT_SUPPORTED","message":"x"})"), {NotSupported{}}},
        {200, failure(R"({"code":"LINK_HOST_NOT_SUPPORTED"})"), {NotSupported{}}},
        {200, failure(R"({"code":"NEW_CODE","message":"Something new"})"), {other_error("Something new")}},
        {200, failure(R"({"code":"NEW_CODE","message":""})"), {other_error("NEW_CODE")}},
        {200, failure(R"({"code":"NEW_CODE"})"), {other_error("NEW_CODE")}},
        {200, failure(R"({})"), {other_error("")}},
        {200, failure(R"({"code":"link_down","message":""})"), {other_error("link_down")}},
        {200, failure(R"({"code":"LINK_DOWN "})"), {other_error("LINK_DOWN ")}},
        // The data is read with the envelope: data that does not read
        // hides the error body.
        {200, R"({"status":"error","data":{},"error":{"code":"LINK_DOWN"}})", {rig::unreadable}},
        {200, R"({"status":"success","status":"success","data":)" + pin + "}", {rig::unreadable}},
        {200, R"({"data":)" + pin + "}", {rig::unreadable}},
        {200, R"({"status":"error","error":{"code":5}})", {rig::unreadable}},
        {200, R"(["success",)" + pin + ",null]", {has_pin}},
        {200, R"(["success",)" + pin + "]", {rig::unreadable}},
        // The Pin itself.
        {200, success(R"({"pin":"A","check":"c","expires_in":-5,"user_url":"u"})"), {rig::unreadable}},
        {200, success(R"({"pin":"A","check":"c","expires_in":"600","user_url":"u"})"), {rig::unreadable}},
        {200, success(R"({"pin":"A","check":"c","expires_in":600.5,"user_url":"u"})"), {rig::unreadable}},
        {200, success(R"({"pin":"A","check":"c","expires_in":600})"), {rig::unreadable}},
    };
    run<Pin>(cases);
}

// One row for each code the mapping knows, so a code moved to another kind fails here under its
// own name. Add a row when a code is added to the mapping.
TEST(debrid_alldebrid, EveryCodeOfTheTable) {
    struct Row {
        std::string_view code;
        // A Failure rather than an ErrorKind, because the last two rows expect NotSupported, which
        // is not one of the kinds.
        Failure expected;
    };
    const Row rows[] = {
        {"AUTH_MISSING_AGENT", error_of(ErrorKind::SignIn)},
        {"AUTH_BAD_AGENT", error_of(ErrorKind::SignIn)},
        {"AUTH_MISSING_APIKEY", error_of(ErrorKind::SignIn)},
        {"AUTH_BAD_APIKEY", error_of(ErrorKind::SignIn)},
        {"AUTH_BLOCKED", error_of(ErrorKind::NeedsApproval)},
        {"AUTH_USER_BANNED", error_of(ErrorKind::AccountBlocked)},
        {"ACCOUNT_INVALID", error_of(ErrorKind::AccountBlocked)},
        {"MUST_BE_PREMIUM", error_of(ErrorKind::NotPremium)},
        {"FREE_TRIAL_LIMIT_REACHED", error_of(ErrorKind::NotPremium)},
        {"MAGNET_MUST_BE_PREMIUM", error_of(ErrorKind::NotPremium)},
        {"LINK_HOST_UNAVAILABLE", error_of(ErrorKind::HostDown)},
        {"LINK_TEMPORARY_UNAVAILABLE", error_of(ErrorKind::HostDown)},
        {"LINK_HOST_FULL", error_of(ErrorKind::HostDown)},
        {"LINK_HOST_LIMIT_REACHED", error_of(ErrorKind::LimitReached)},
        {"MAGNET_TOO_MANY", error_of(ErrorKind::LimitReached)},
        {"LINK_TOO_MANY_DOWNLOADS", error_of(ErrorKind::TooManyActive)},
        {"MAGNET_TOO_MANY_ACTIVE", error_of(ErrorKind::TooManyActive)},
        {"NO_SERVER", error_of(ErrorKind::IpRefused)},
        {"MAGNET_NO_SERVER", error_of(ErrorKind::IpRefused)},
        {"LINK_DOWN", error_of(ErrorKind::FileUnavailable)},
        {"MAGNET_INVALID_ID", error_of(ErrorKind::FileUnavailable)},
        {"LINK_PASS_PROTECTED", error_of(ErrorKind::PasswordNeeded)},
        {"GENERIC", error_of(ErrorKind::ServiceDown)},
        {"MAINTENANCE", error_of(ErrorKind::ServiceDown)},
        {"LINK_ERROR", error_of(ErrorKind::ServiceDown)},
        {"DELAYED_INVALID_ID", error_of(ErrorKind::ServiceDown)},
        {"LINK_NOT_SUPPORTED", NotSupported{}},
        {"LINK_HOST_NOT_SUPPORTED", NotSupported{}},
    };
    for (const Row& row : rows) {
        // Without the trace a mismatch would show two failures but not the code that led to them.
        SCOPED_TRACE(row.code);
        // The message is deliberately not empty: a code in the table must give its own kind
        // whatever text comes with it. A code that was dropped from the mapping could not pass
        // unnoticed.
        EXPECT_EQ(alldebrid_error_kind(row.code, "the message"), row.expected);
    }
}

// These tables separate a missing member from a null one. Some members may be either, some may be
// missing but not null, and some have to be there.
TEST(debrid_alldebrid, AccountAndLinkRecords) {
    // Before the user has confirmed the pin there may be no members at all: activated is then
    // false and apikey is unset. A null activated is refused, so its default stands in for a
    // missing member only.
    const Case<PinCheck> checks[] = {
        {200, success("{}"), {[](const PinCheck& c) {
             EXPECT_FALSE(c.activated);
             EXPECT_FALSE(c.apikey);
         }}},
        {200, success(R"({"activated":true,"apikey":"k","expires_in":590})"),
         {[](const PinCheck& c) { EXPECT_EQ(c.apikey, "k"); }}},
        {200, success(R"({"activated":null})"), {rig::unreadable}},
    };
    run<PinCheck>(checks);
    // Only username is required within user. A missing isPremium reads as false and a missing
    // premiumUntil as 0, so an account without premium needs neither. Members the record doesn't
    // know, such as email, are passed over.
    const Case<UserData> users[] = {
        {200, success(R"({"user":{"username":"u","email":"e@x"}})"), {[](const UserData& d) {
             EXPECT_EQ(d.user.username, "u");
             EXPECT_FALSE(d.user.isPremium);
             EXPECT_EQ(d.user.premiumUntil, 0);
         }}},
        {200, success(R"({"user":{"username":"u","isPremium":true,"premiumUntil":1767225600}})"),
         {[](const UserData& d) { EXPECT_EQ(d.user.premiumUntil, 1767225600); }}},
        {200, success(R"({"user":{"isPremium":true}})"), {rig::unreadable}},
        {200, success(R"({})"), {rig::unreadable}},
    };
    run<UserData>(users);
    // An empty link together with a set delayed is a valid answer: the link isn't ready and
    // delayed carries the number to ask with. filename and delayed accept null as unset, but
    // filesize doesn't, although the empty object shows that it may be missing.
    const Case<Unlock> unlocks[] = {
        {200, success("{}"), {[](const Unlock& u) {
             EXPECT_EQ(u.link, "");
             EXPECT_FALSE(u.delayed);
         }}},
        {200, success(R"({"link":"https://d/f","filename":null,"filesize":9,"delayed":null})"),
         {[](const Unlock& u) {
             EXPECT_FALSE(u.filename);
             EXPECT_FALSE(u.delayed);
             EXPECT_EQ(u.filesize, 9);
         }}},
        {200, success(R"({"delayed":123})"), {[](const Unlock& u) { EXPECT_EQ(u.delayed, 123); }}},
        {200, success(R"({"filesize":null})"), {rig::unreadable}},
    };
    run<Unlock>(unlocks);
    // status is the one required member. time_left defaults to 0 and is signed, so -3 must not
    // make the whole answer unreadable. A null link is the same as a missing one.
    const Case<Delayed> delayed[] = {
        {200, success(R"({"status":1})"), {[](const Delayed& d) {
             EXPECT_EQ(d.time_left, 0);
             EXPECT_FALSE(d.link);
         }}},
        {200, success(R"({"status":2,"time_left":-3,"link":null})"), {[](const Delayed& d) { EXPECT_EQ(d.status, 2); }}},
        {200, success(R"({"time_left":3})"), {rig::unreadable}},
    };
    run<Delayed>(delayed);
}

TEST(debrid_alldebrid, MagnetRecords) {
    // An id is a signed 64-bit number or unset. 9223372036854775808 is one more than the largest
    // such number and is refused rather than wrapped, and "42" in quotes is no number. An upload
    // may also come as an array, which must have both places: [5,null] reads with id 5, [5]
    // doesn't.
    const Case<Uploaded> uploads[] = {
        {200, success("{}"), {[](const Uploaded& u) { EXPECT_TRUE(u.magnets.empty()); }}},
        {200, success(R"({"magnets":[{"magnet":"m","id":-17,"error":{"code":"MAGNET_INVALID_URI"}}]})"),
         {[](const Uploaded& u) {
             // This has to be an ASSERT: with an empty list the next lines would index past its
             // end.
             ASSERT_EQ(u.magnets.size(), 1u);
             // Turned into text to show that the minus sign survives all the way to where an id is
             // written out.
             EXPECT_EQ(std::to_string(*u.magnets[0].id), "-17");
             EXPECT_TRUE(u.magnets[0].error);
         }}},
        {200, success(R"({"magnets":[{"id":null}]})"), {[](const Uploaded& u) { EXPECT_FALSE(u.magnets[0].id); }}},
        {200, success(R"({"magnets":[{"error":{"code":"MAGNET_NO_URI"}}]})"),
         {[](const Uploaded& u) { EXPECT_EQ(u.magnets[0].error->code, "MAGNET_NO_URI"); }}},
        {200, success(R"({"magnets":[{"id":"42"}]})"), {rig::unreadable}},
        {200, success(R"({"magnets":[{"id":9223372036854775808}]})"), {rig::unreadable}},
        {200, success(R"({"magnets":[[5]]})"), {rig::unreadable}},
        {200, success(R"({"magnets":[[5,null]]})"), {[](const Uploaded& u) { EXPECT_EQ(u.magnets[0].id, 5); }}},
    };
    run<Uploaded>(uploads);
    // magnets is either one status object or a list of them. Both end up in statuses, and single
    // remembers which form came: an object gives one status with single true, a list of one gives
    // the same count with single false. Missing members take 0 or an empty text, but null,
    // fractions and quoted numbers are refused. A known member given twice is refused even when
    // both values agree, while an unknown one may repeat. A statusCode outside the usual range,
    // such as -1, is kept as it is.
    const Case<Magnets> statuses[] = {
        {200, success(R"({"magnets":{"id":1,"filename":"f","size":10,"status":"Ready","statusCode":4,"downloaded":10}})"),
         {[](const Magnets& m) {
             ASSERT_EQ(m.magnets.statuses.size(), 1u);
             EXPECT_TRUE(m.magnets.single);
             EXPECT_EQ(m.magnets.statuses[0].statusCode, 4);
         }}},
        {200, success(R"({"magnets":[{"status":"Queued"}]})"), {[](const Magnets& m) {
             ASSERT_EQ(m.magnets.statuses.size(), 1u);
             EXPECT_FALSE(m.magnets.single);
             EXPECT_EQ(m.magnets.statuses[0].statusCode, 0);
             EXPECT_EQ(m.magnets.statuses[0].size, 0u);
             EXPECT_EQ(m.magnets.statuses[0].filename, "");
         }}},
        {200, success(R"({"magnets":[]})"), {[](const Magnets& m) {
             // An empty list is still a list, so a caller must not take the first status without
             // looking.
             EXPECT_TRUE(m.magnets.statuses.empty());
             EXPECT_FALSE(m.magnets.single);
         }}},
        // Not a list (a string is no Status), so one Status in its array form.
        {200, success(R"({"magnets":["name.iso",10,"Ready",4,10]})"), {[](const Magnets& m) {
             ASSERT_EQ(m.magnets.statuses.size(), 1u);
             EXPECT_TRUE(m.magnets.single);
             // The array form goes by place: filename, size, status, statusCode, downloaded. Size
             // and downloaded are both 10 here, so this row would not notice the two being
             // swapped.
             const Status& s = m.magnets.statuses[0];
             EXPECT_EQ(s.filename, "name.iso");
             EXPECT_EQ(s.size, 10u);
             EXPECT_EQ(s.status, "Ready");
             EXPECT_EQ(s.statusCode, 4);
             EXPECT_EQ(s.downloaded, 10u);
         }}},
        {200, success(R"({"magnets":null})"), {rig::unreadable}},
        {200, success(R"({})"), {rig::unreadable}},
        {200, success(R"({"magnets":{"filename":null}})"), {rig::unreadable}},
        {200, success(R"({"magnets":{"size":1.5}})"), {rig::unreadable}},
        {200, success(R"({"magnets":{"size":"10"}})"), {rig::unreadable}},
        {200, success(R"({"magnets":{"status":"a","status":"a"}})"), {rig::unreadable}},
        {200, success(R"({"magnets":[{"status":"a","status":"b"}]})"), {rig::unreadable}},
        {200, success(R"({"magnets":{"x":1,"x":[],"status":"ok"}})"),
         {[](const Magnets& m) { EXPECT_EQ(m.magnets.statuses[0].status, "ok"); }}},
        {200, success(R"({"magnets":{"statusCode":-1,"status":"Weird"}})"),
         {[](const Magnets& m) { EXPECT_EQ(m.magnets.statuses[0].statusCode, -1); }}},
    };
    run<Magnets>(statuses);
}

// An answer with one file below `depth` folders, all named d. folders(2) holds the file d/d/f.bin.
std::string folders(std::size_t depth) {
    std::string tree = R"({"n":"f.bin","s":1,"l":"https://l"})";
    // Built from the inside out: each round wraps the tree so far in one more folder. That adds
    // two levels of JSON nesting, the folder's object and its list of entries.
    for (std::size_t i = 0; i < depth; ++i) tree = R"({"n":"d","e":[)" + tree + "]}";
    return success(R"({"magnets":[{"files":[)" + tree + "]}]}");
}

// Covers the order and paths of the flat list first, then how deep a tree may be, and last a
// magnet that has an error in place of files.
TEST(debrid_alldebrid, TheFileTreeBecomesAFlatList) {
    const auto files = alldebrid_answer_check<Files>(
        200,
        success(R"({"magnets":[{"id":1,"files":[
            {"n":"A","e":[{"n":"B","e":[{"n":"c.mkv","s":5,"l":"https://l/c"}]},{"n":"e.txt","s":2,"l":"https://l/e"}]},
            {"n":"d.txt","s":1,"l":"https://l/d"},
            {"n":"empty"},
            {"n":"","e":[{"n":"bare","l":"https://l/b"}]},
            {"n":"file-with-entries","s":3,"l":"https://l/f","e":[{"n":"hidden","l":"https://l/h"}]}]}]})"),
        {});
    // The result is dereferenced below, so the test has to stop here on a failure, and it prints
    // which one it was.
    ASSERT_TRUE(files) << rig::shown(files.error());
    ASSERT_EQ(files->magnets.size(), 1u);
    // Files come depth first, in the order of the answer. Folder names are joined with a slash, an
    // empty folder leaves nothing behind, and a folder without a name adds no slash, hence "bare"
    // and not "/bare". A missing size is 0. An entry with both a link and entries counts as a
    // file, and what lies below it is dropped, so "hidden" must not appear.
    const std::vector<FlatFile> expected{
        {"A/B/c.mkv", "https://l/c", 5}, {"A/e.txt", "https://l/e", 2}, {"d.txt", "https://l/d", 1},
        {"bare", "https://l/b", 0},      {"file-with-entries", "https://l/f", 3},
    };
    EXPECT_EQ(flatten_alldebrid_nodes(files->magnets[0].files), expected);

    // 60 folders is the deepest tree that reads. With the envelope's five levels and the file's
    // own object, the document is then 5 + 60 * 2 + 1 = 126 levels deep.
    const auto deepest = alldebrid_answer_check<Files>(200, folders(60), {});
    ASSERT_TRUE(deepest) << rig::shown(deepest.error());
    const auto flat = flatten_alldebrid_nodes(deepest->magnets[0].files);
    ASSERT_EQ(flat.size(), 1u);
    // Each folder adds "d/", two characters, and the file name adds five: 125 in all. A shorter
    // path would mean that folders were lost on the way.
    EXPECT_EQ(flat[0].path.size(), 60 * 2 + std::string("f.bin").size());
    // One more folder makes 128 levels, and the answer is refused as a whole instead of being cut
    // short.
    rig::expect_outcome(alldebrid_answer_check<Files>(200, folders(61), {}), Expected<Files>(rig::unreadable));
    // The same unreadable body under a 500 is the service's failure, so the depth limit doesn't
    // hide the status.
    rig::expect_outcome(alldebrid_answer_check<Files>(500, folders(61), {}), Expected<Files>(ErrorKind::ServiceDown));

    // A magnet may carry its own error inside a successful envelope. The answer then still reads,
    // and whoever uses it has to look at the error of each magnet.
    rig::expect_outcome(alldebrid_answer_check<Files>(200, success(R"({"magnets":[{"error":{"code":"MAGNET_INVALID_ID"}}]})"), {}),
                        Expected<Files>([](const Files& f) { EXPECT_EQ(f.magnets[0].error->code, "MAGNET_INVALID_ID"); }));
}

// JsonValue takes data of whatever shape, so the check does nothing with it. The envelope's rules
// still hold: null data is ServiceDown even here, and an error code is mapped as for the other
// records.
TEST(debrid_alldebrid, AnswersNotLookedAtOnlyNeedToRead) {
    const Case<JsonValue> deletes[] = {
        {200, success(R"({"message":"Magnet was successfully deleted"})"), {[](const JsonValue&) {}}},
        {200, success("null"), {ErrorKind::ServiceDown}},
        {200, failure(R"({"code":"MAGNET_INVALID_ID"})"), {ErrorKind::FileUnavailable}},
    };
    run<JsonValue>(deletes);
}

}  // namespace
