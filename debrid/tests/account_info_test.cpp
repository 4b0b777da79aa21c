// The account check against each service's stand-in: who the account is,
// whether it is premium and for how long, what the check sends and how
// many requests it costs, and that its pauses stay its own.

#include "debrid/account_info.h"

#include <gtest/gtest.h>

#include <ctime>

#include "debrid/service_call.h"
#include "debrid/tests/outcome_rig.h"
#include "debrid/tests/service_bodies.h"
#include "debrid/tests/standin_rig.h"
#include "platform/clock/unix_now.h"

namespace harvel::debrid::test {
namespace {

using namespace std::chrono_literals;
using harvel::testing::TextPairs;

constexpr const char* rd_user = "GET /rest/1.0/user";
constexpr const char* rd_token = "POST /oauth/v2/token";
constexpr const char* ad_user = "GET /v4/user";
constexpr const char* pm_info = "GET /api/account/info";
constexpr const char* tb_user = "GET /v1/api/user/me";
constexpr const char* md_connect = "POST /api.php?action=connectUser";
constexpr const char* md_history = "POST /api.php?action=getUserHistory";

const std::int64_t now = platform::clock::unix_now_secs();

// A Unix time as RFC 3339 in the zone `offset_hours` east of UTC.
std::string rfc3339(std::int64_t unix_time, int offset_hours = 0) {
    const std::time_t local = static_cast<std::time_t>(unix_time + offset_hours * 3600);
    std::tm parts{};
    ::gmtime_r(&local, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    if (offset_hours == 0) return std::string(text) + "Z";
    char zone[8];
    std::snprintf(zone, sizeof zone, "%+03d:00", offset_hours);
    return std::string(text) + zone;
}

// The info, its time left allowed to have run a few seconds short.
rig::Expected<AccountInfo> info(std::string user, std::optional<bool> premium,
                                std::optional<std::int64_t> left = std::nullopt) {
    return std::function<void(const AccountInfo&)>([=](const AccountInfo& got) {
        EXPECT_EQ(got.user, user);
        EXPECT_EQ(got.premium, premium);
        ASSERT_EQ(got.premium_left.has_value(), left.has_value());
        if (left) {
            EXPECT_LE(got.premium_left->count(), *left);
            EXPECT_GE(got.premium_left->count(), *left - 10);
        }
    });
}

std::string rd_user_body(const std::string& type, std::int64_t premium) {
    return R"({"id":7,"username":"rdname","type":")" + type + R"(","premium":)" +
           std::to_string(premium) + "}";
}

std::string token_body(const std::string& token) {
    return R"({"access_token":")" + token + R"(","expires_in":3600,"refresh_token":"kept"})";
}

const StandinAnswer rd_refused =
    StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401);
const model::Credential oauth = model::OauthCredential{"cid", "csecret", "refresh"};

struct Scripted {
    std::string route;
    StandinAnswer answer;
};

struct CheckCase {
    std::string name;
    ServiceKind kind;
    model::Credential credential;
    std::vector<Scripted> script;
    rig::Expected<AccountInfo> expected;
    std::vector<std::string> sent;  // the routes, in order
};

class AccountInfoTest : public StandinRig {
protected:
    Outcome<AccountInfo> check(ServiceKind kind, model::Credential credential) {
        return run(debrid_account_info(kind, std::move(credential), context));
    }

    std::vector<std::string> routes_sent() const {
        std::vector<std::string> routes;
        for (const auto& request : standin->requests()) routes.push_back(request.route);
        return routes;
    }
};

TEST_F(AccountInfoTest, EachServiceTellsWhoTheAccountIsAndHowLongItIsPremium) {
    const std::vector<CheckCase> cases{
        {"rd premium without time",
         ServiceKind::RealDebrid,
         token_credential("k"),
         {{rd_user, StandinAnswer::json(rd_user_body("premium", 0))}},
         info("rdname", false),
         {rd_user}},
        {"rd premium",
         ServiceKind::RealDebrid,
         token_credential("k"),
         {{rd_user, StandinAnswer::json(rd_user_body("premium", 3600))}},
         info("rdname", true, 3600),
         {rd_user}},
        {"rd other type with time",
         ServiceKind::RealDebrid,
         token_credential("k"),
         {{rd_user, StandinAnswer::json(rd_user_body("free", 3600))}},
         info("rdname", false, 3600),
         {rd_user}},
        {"rd key refused once is final",
         ServiceKind::RealDebrid,
         token_credential("k"),
         {{rd_user, rd_refused}},
         ErrorKind::SignIn,
         {rd_user}},
        {"rd oauth",
         ServiceKind::RealDebrid,
         oauth,
         {{rd_token, StandinAnswer::json(token_body("t1"))},
          {rd_user, StandinAnswer::json(rd_user_body("premium", 86400))}},
         info("rdname", true, 86400),
         {rd_token, rd_user}},
        {"rd oauth renewed after a refusal",
         ServiceKind::RealDebrid,
         oauth,
         {{rd_token, StandinAnswer::json(token_body("t1"))},
          {rd_token, StandinAnswer::json(token_body("t2"))},
          {rd_user, rd_refused},
          {rd_user, StandinAnswer::json(rd_user_body("premium", 60))}},
         info("rdname", true, 60),
         {rd_token, rd_user, rd_token, rd_user}},
        {"rd oauth refused twice",
         ServiceKind::RealDebrid,
         oauth,
         {{rd_token, StandinAnswer::json(token_body("t1"))},
          {rd_token, StandinAnswer::json(token_body("t2"))},
          {rd_user, rd_refused},
          {rd_user, rd_refused}},
         ErrorKind::SignIn,
         {rd_token, rd_user, rd_token, rd_user}},
        {"rd unreadable 200",
         ServiceKind::RealDebrid,
         token_credential("k"),
         {{rd_user, StandinAnswer::json("<html>")}},
         rig::unreadable,
         {rd_user}},
        {"ad premium whose end has passed",
         ServiceKind::AllDebrid,
         token_credential("k"),
         {{ad_user, StandinAnswer::json(
                        ad(R"({"user":{"username":"adname","isPremium":true,"premiumUntil":)" +
                           std::to_string(now - 100) + "}}"))}},
         info("adname", true),
         {ad_user}},
        {"ad free with an end ahead",
         ServiceKind::AllDebrid,
         token_credential("k"),
         {{ad_user, StandinAnswer::json(
                        ad(R"({"user":{"username":"adname","isPremium":false,"premiumUntil":)" +
                           std::to_string(now + 9000) + "}}"))}},
         info("adname", false),
         {ad_user}},
        {"ad premium ahead",
         ServiceKind::AllDebrid,
         token_credential("k"),
         {{ad_user, StandinAnswer::json(
                        ad(R"({"user":{"username":"adname","isPremium":true,"premiumUntil":)" +
                           std::to_string(now + 9000) + "}}"))}},
         info("adname", true, 9000),
         {ad_user}},
        {"ad refused key",
         ServiceKind::AllDebrid,
         token_credential("k"),
         {{ad_user, StandinAnswer::json(
                        R"({"status":"error","error":{"code":"AUTH_BAD_APIKEY","message":"x"}})")}},
         ErrorKind::SignIn,
         {ad_user}},
        {"pm number id",
         ServiceKind::Premiumize,
         token_credential("k"),
         {{pm_info,
           StandinAnswer::json(R"({"status":"success","customer_id":12345,"premium_until":)" +
                               std::to_string(now + 7200) + "}")}},
         info("12345", true, 7200),
         {pm_info}},
        {"pm text id",
         ServiceKind::Premiumize,
         token_credential("k"),
         {{pm_info, StandinAnswer::json(
                        R"({"status":"success","customer_id":"ann","premium_until":null})")}},
         info("ann", false),
         {pm_info}},
        {"pm null id, end passed",
         ServiceKind::Premiumize,
         token_credential("k"),
         {{pm_info,
           StandinAnswer::json(R"({"status":"success","customer_id":null,"premium_until":)" +
                               std::to_string(now - 5) + "}")}},
         info("", false),
         {pm_info}},
        {"tb no plan, a day ahead",
         ServiceKind::TorBox,
         token_credential("k"),
         {{tb_user,
           StandinAnswer::json(tb(R"({"email":"t@b.test","plan":0,"premium_expires_at":")" +
                                  rfc3339(now + 86400) + R"("})"))}},
         info("t@b.test", false, 86400),
         {tb_user}},
        {"tb plan with no date",
         ServiceKind::TorBox,
         token_credential("k"),
         {{tb_user, StandinAnswer::json(
                        tb(R"({"email":"t@b.test","plan":2,"premium_expires_at":"soon"})"))}},
         info("t@b.test", false),
         {tb_user}},
        {"tb plan, date two hours east",
         ServiceKind::TorBox,
         token_credential("k"),
         {{tb_user,
           StandinAnswer::json(tb(R"({"email":"t@b.test","plan":2,"premium_expires_at":")" +
                                  rfc3339(now + 3600, 2) + R"("})"))}},
         info("t@b.test", true, 3600),
         {tb_user}},
        {"md login without email",
         ServiceKind::MegaDebrid,
         model::LoginCredential{"mdlogin", "pw"},
         {{md_connect, StandinAnswer::json(R"({"response_code":"ok","token":"s","vip_end":)" +
                                           std::to_string(now + 600) + R"(,"email":""})")}},
         info("mdlogin", true, 600),
         {md_connect}},
        {"md login ending now",
         ServiceKind::MegaDebrid,
         model::LoginCredential{"mdlogin", "pw"},
         {{md_connect, StandinAnswer::json(R"({"response_code":"ok","token":"s","vip_end":)" +
                                           std::to_string(now) + R"(,"email":"m@d.test"})")}},
         info("m@d.test", false),
         {md_connect}},
        {"md login refused",
         ServiceKind::MegaDebrid,
         model::LoginCredential{"mdlogin", "pw"},
         {{md_connect,
           StandinAnswer::json(R"({"response_code":"UNKNOWN_USER","response_text":"no"})")}},
         ErrorKind::SignIn,
         {md_connect}},
        {"md key",
         ServiceKind::MegaDebrid,
         token_credential("k"),
         {{md_history, StandinAnswer::json(R"({"response_code":"ok","history":[]})")}},
         info("", std::nullopt),
         {md_history}},
        {"md key refused",
         ServiceKind::MegaDebrid,
         token_credential("k"),
         {{md_history,
           StandinAnswer::json(R"({"response_code":"TOKEN_ERROR","response_text":"bad"})")}},
         ErrorKind::SignIn,
         {md_history}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin->reset();
        for (const auto& step : c.script) standin->queue(step.route, step.answer);
        rig::expect_outcome(check(c.kind, c.credential), c.expected);
        EXPECT_EQ(routes_sent(), c.sent);
    }
}

TEST_F(AccountInfoTest, TheCheckSendsItsTokenAsEachServiceAsksForIt) {
    standin->queue(rd_token, StandinAnswer::json(token_body("fresh")));
    standin->queue(rd_user, StandinAnswer::json(rd_user_body("premium", 10)));
    ASSERT_TRUE(check(ServiceKind::RealDebrid, oauth).has_value());
    EXPECT_EQ(standin->requests_to(rd_token)[0].form[2],
              (std::pair<std::string, std::string>{"code", "refresh"}));
    EXPECT_EQ(standin->requests_to(rd_user)[0].authorization, "Bearer fresh");

    standin->queue(md_history, StandinAnswer::json(R"({"response_code":"ok"})"));
    ASSERT_TRUE(check(ServiceKind::MegaDebrid, token_credential("md key")).has_value());
    const auto history = standin->requests_to(md_history);
    EXPECT_EQ(history[0].form, (TextPairs{{"token", "md key"}, {"limit", "1"}}));
    EXPECT_EQ(history[0].authorization, "");
}

TEST_F(AccountInfoTest, ASlowDownAnswerPausesOnlyTheChecksOwnClient) {
    standin->queue(ad_user, StandinAnswer::too_many("120"));
    const auto refused = check(ServiceKind::AllDebrid, token_credential("k"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), Failure(rig::waited(120s)));
    // The job's own context is not paused: its next request goes out.
    standin->queue(ad_user,
                   StandinAnswer::json(ad(R"({"user":{"username":"a","isPremium":false}})")));
    const auto sent =
        run(service_call(service_get(service_url(context->endpoints().alldebrid, "v4/user")),
                         context, ServiceKind::AllDebrid));
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->status, 200);
    EXPECT_EQ(standin->count(ad_user), 2U);
}

}  // namespace
}  // namespace harvel::debrid::test
