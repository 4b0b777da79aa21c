// Signing in with a login or a pasted key, against the services'
// stand-in: the states a job publishes in order, the stored credential,
// the failures' sentences, and a job that outlives its window.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/accounts/run_job.h"
#include "app/accounts/tests/accounts_rig.h"
#include "debrid/test_switch.h"
#include "engine/async/runtime.h"
#include "model/network/shared_network.h"
#include "model/settings/credential.h"
#include "platform/clock/unix_now.h"
#include "testing/proxy_servers.h"

namespace harvel::app::accounts::test {
namespace {

// Each route is the method, path and query in one string, and the same string both sets up an
// answer and finds the requests that came in. Mega-Debrid has two: a login goes to connectUser,
// while a pasted key is checked with getUserHistory, as the tables below show.
constexpr const char* md_connect = "POST /api.php?action=connectUser";
constexpr const char* ad_user = "GET /v4/user";
constexpr const char* rd_user = "GET /rest/1.0/user";

// The answer to a Mega-Debrid login, with vip_end in Unix seconds. The email is spliced in without
// escaping, so it must hold no quote or backslash. When it is empty the job shows the typed login,
// as the first test expects; otherwise the email is the name shown.
std::string connected(std::int64_t vip_end, const std::string& email) {
    return R"({"response_code":"ok","token":"session-9f2","vip_end":)" + std::to_string(vip_end) +
           R"(,"email":")" + email + R"("})";
}

// Turns the states into text so that a whole sequence can be compared at once, order and repeats
// included.
std::vector<std::string> names_of(const std::vector<SignInState>& states) {
    std::vector<std::string> names;
    for (const auto& state : states) names.push_back(shown(state));
    return names;
}

class SignInJobTest : public AccountsTest {};

TEST_F(SignInJobTest, ALoginIsCheckedTwiceThenSignedInAndItsSecretReadsBack) {
    // The extra hour keeps the count of days steady. The check runs a moment after this line, when
    // a little under 12 days and 1 hour remain, which is shown as 12 days. With exactly 12 days, a
    // second's delay would leave 11 whole ones.
    const std::int64_t ends = platform::clock::unix_now_secs() + 12 * 86'400 + 3600;
    standin().queue(md_connect, StandinAnswer::json(connected(ends, "")));
    StateRecorder recorder(new_job());
    recorder.job().start_login(ServiceKind::MegaDebrid, "mdlogin", " pass word ", recorder.wake());
    ASSERT_TRUE(recorder.wait_for_end());

    // The second Checking comes once the job is past building its client: where that fails, in the
    // proxy test below, one Checking is followed straight by Failed.
    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{"Checking", "Checking",
                                        "SignedIn(mdlogin, premium, 12 days left)"}));
    // std::get throws if the job ended in another state, so a failed sign-in stops the test here.
    const auto signed_in = std::get<SignedIn>(recorder.job().snapshot());
    const auto credential = model::read_credential(signed_in.secret);
    ASSERT_TRUE(credential.has_value());
    // The spaces around the password are part of it and must survive both storing and sending,
    // unlike those around a pasted key.
    EXPECT_EQ(*credential, (model::Credential{model::LoginCredential{"mdlogin", " pass word "}}));
    const auto sent = standin().requests_to(md_connect);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].form,
              (harvel::testing::TextPairs{{"login", "mdlogin"}, {"password", " pass word "}}));
    // Searched for without its outer spaces, so the text matches the password whether or not it
    // was trimmed on the way.
    expect_nowhere("pass word");
    expect_nowhere("session-9f2");
}

TEST_F(SignInJobTest, APastedKeyIsStoredWithoutTheWhiteSpaceAroundIt) {
    standin().queue(
        ad_user,
        StandinAnswer::json(
            R"({"status":"success","data":{"user":{"username":"ann","isPremium":false}}})"));
    StateRecorder recorder(new_job());
    // A no-break space and an em space are Unicode white space too.
    recorder.job().start_token(ServiceKind::AllDebrid, " \t\u00a0ad key 7Q\u2003\r\n",
                               recorder.wake());
    ASSERT_TRUE(recorder.wait_for_end());

    const auto signed_in = std::get<SignedIn>(recorder.job().snapshot());
    EXPECT_EQ(signed_in.user, "ann");
    EXPECT_EQ(signed_in.state, "free account: links need premium");
    // Compared as exact text because this is the form that gets stored. The space inside the key
    // stays; what surrounded it is gone.
    EXPECT_EQ(signed_in.secret, R"({"kind":"token","token":"ad key 7Q"})");
    // at() throws when no request arrived, where an index would read past the end.
    EXPECT_EQ(standin().requests_to(ad_user).at(0).authorization, "Bearer ad key 7Q");
    expect_nowhere("ad key 7Q");
}

TEST_F(SignInJobTest, AKeyOfEachServiceSignsInWithItsAccountsState) {
    struct Case {
        ServiceKind kind;
        std::string route;
        std::string answer;
        std::string shown;
    };
    // Read once for the whole table. The Premiumize row adds 60 seconds to its two days, so it
    // still reads "2 days left" if it is checked within a minute of this line.
    const std::int64_t now = platform::clock::unix_now_secs();
    // The rows differ in what the service tells. Real-Debrid's type says premium but its remaining
    // time is 0, which counts as free. AllDebrid gives no end date, so no days are shown.
    // Premiumize's numeric customer_id serves as the name. TorBox's empty email and Mega-Debrid's
    // bare "ok" leave the name empty, and the latter also leaves the state unknown.
    const std::vector<Case> cases{
        {ServiceKind::RealDebrid, rd_user, R"({"username":"rd","type":"premium","premium":0})",
         "SignedIn(rd, free account: links need premium)"},
        {ServiceKind::AllDebrid, ad_user,
         R"({"status":"success","data":{"user":{"username":"ad","isPremium":true}}})",
         "SignedIn(ad, premium)"},
        {ServiceKind::Premiumize, "GET /api/account/info",
         R"({"status":"success","customer_id":12345,"premium_until":)" +
             std::to_string(now + 2 * 86'400 + 60) + "}",
         "SignedIn(12345, premium, 2 days left)"},
        {ServiceKind::TorBox, "GET /v1/api/user/me",
         R"({"success":true,"data":{"email":"","plan":1}})",
         "SignedIn(, free account: links need premium)"},
        {ServiceKind::MegaDebrid, "POST /api.php?action=getUserHistory",
         R"({"response_code":"ok"})", "SignedIn(, the service doesn't say whether it is premium)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Drops the previous case's requests, so that the count of one below belongs to this case
        // alone.
        standin().reset();
        standin().queue(c.route, StandinAnswer::json(c.answer));
        StateRecorder recorder(new_job());
        recorder.job().start_token(c.kind, "key-of-" + c.route, recorder.wake());
        ASSERT_TRUE(recorder.wait_for_end());
        EXPECT_EQ(shown(recorder.job().snapshot()), c.shown);
        // One request per check.
        EXPECT_EQ(standin().requests().size(), 1U);
    }
}

TEST_F(SignInJobTest, ARefusedAccountFailsWithASentenceThatNamesTheService) {
    struct Case {
        ServiceKind kind;
        std::string route;
        StandinAnswer answer;
        std::string text;
    };
    // Mega-Debrid's refusal is given no error status, so the response_code in the body has to
    // reveal it. TorBox answers with an HTML page instead of JSON, which must become the "try
    // again later" sentence and not a complaint about parsing.
    const std::vector<Case> cases{
        {ServiceKind::RealDebrid, rd_user,
         StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401),
         "Real-Debrid: sign in again (Options → Accounts)"},
        {ServiceKind::RealDebrid, rd_user,
         StandinAnswer::json(R"({"error":"hoster_unsupported","error_code":16})", 400),
         "not supported by this service"},
        {ServiceKind::MegaDebrid, "POST /api.php?action=getUserHistory",
         StandinAnswer::json(R"({"response_code":"TOKEN_ERROR","response_text":"bad token"})"),
         "Mega-Debrid: sign in again (Options → Accounts)"},
        {ServiceKind::TorBox, "GET /v1/api/user/me", StandinAnswer::html_502(),
         "TorBox is not responding; try again later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        standin().reset();
        standin().queue(c.route, c.answer);
        StateRecorder recorder(new_job());
        recorder.job().start_token(c.kind, "k", recorder.wake());
        ASSERT_TRUE(recorder.wait_for_end());
        EXPECT_EQ(shown(recorder.job().snapshot()), "Failed(" + c.text + ")");
    }
}

TEST_F(SignInJobTest, AProxyTheClientCannotUseFailsWithTheBuildersTextAndSendsNothing) {
    // A live proxy, so that its log would show a request that got through after all.
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    // The proxy setting is shared by the whole process, so it is kept here and put back once the
    // job has ended.
    const engine::ProxyChoice before = model::net_config_snapshot().proxy;
    // A port past 65535: the user's typing slip.
    model::set_shared_proxy(engine::ProxyChoice{
        engine::ProxyChoice::Manual{.address =
                                        "127.0.0.1:" + std::to_string((*proxy)->port() + 65536)},
        {}});
    // Builds the same context directly to learn the error text the job should show, so the wording
    // isn't repeated here. It has to happen while the unusable proxy is still set. Adding 65536 to
    // the port matters too: cut to 16 bits, 8888 + 65536 = 74424 is 8888 again, and a client that
    // truncated it would reach the live proxy.
    engine::Runtime runtime(1);
    const auto builder = runtime.block_on(
        debrid::ServiceContext::create(model::net_config_snapshot(), debrid::program_endpoints()));
    StateRecorder recorder(new_job());
    recorder.job().start_login(ServiceKind::MegaDebrid, "mdlogin", "pw", recorder.wake());
    // Kept in a variable and asserted after the proxy is restored: a failing ASSERT returns from
    // the test at once and would leave the unusable proxy to the tests that follow.
    const bool ended = recorder.wait_for_end();
    model::set_shared_proxy(before);

    ASSERT_TRUE(ended);
    // error() may be read only when there is no value, so this has to stop the test before the
    // next check.
    ASSERT_FALSE(builder.has_value());
    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{"Checking", "Failed(" + builder.error() + ")"}));
    EXPECT_TRUE(standin().requests().empty());
    EXPECT_EQ((*proxy)->log().find("Request ("), std::string::npos) << (*proxy)->log();
}

TEST_F(SignInJobTest, AJobWithoutAThreadFailsAtOnce) {
    // Replaces the thread starter with one that refuses. The "(os error 11)" at the end of its
    // text is left out of the sentence shown.
    setup->start_thread = [](const std::string&, launch::Job) -> std::expected<void, std::string> {
        return std::unexpected("Resource temporarily unavailable (os error 11)");
    };
    StateRecorder recorder(new_job());
    recorder.job().start_token(ServiceKind::TorBox, "k", recorder.wake());
    // There is no wait before this: without a thread, both states are published before start_token
    // returns.
    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{"Checking", "Failed(Resource temporarily unavailable)"}));
    EXPECT_TRUE(standin().requests().empty());
}

// The co_return is never reached, yet it makes this function a coroutine. Its body then runs when
// awaited, so the exception rises inside the job and not at the call that creates the step.
asio::awaitable<StepResult> throwing_step() {
    throw std::runtime_error("the step broke");
    co_return std::unexpected(std::string("never"));
}

TEST_F(SignInJobTest, AStepThatThrowsEndsInFailed) {
    StateRecorder recorder(new_job());
    // Runs the job on the calling thread, so the result can be read right after. No Checking is
    // seen because start_login and start_token, which publish the first one, are bypassed.
    run_debrid_job(
        recorder.job(), ServiceKind::AllDebrid, [] { return throwing_step(); }, recorder.wake());
    EXPECT_EQ(names_of(recorder.seen()), (std::vector<std::string>{"Failed(the step broke)"}));
}

TEST_F(SignInJobTest, AJobWhoseWindowClosedStillFinishes) {
    standin().handle(md_connect, [](const StandinRequest&) {
        // Long enough for the window to have gone meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return StandinAnswer::json(connected(0, "m@d.test"));
    });
    // Declared outside the block below because the callback refers to them after the window's
    // handle is gone.
    std::vector<std::string> seen;
    std::mutex mutex;
    std::condition_variable done;
    {
        const SignInJob window = new_job();
        // The callback captures its own copy of the job's handle, so it can still read the
        // snapshot after the outer one has left its scope.
        window.start_login(ServiceKind::MegaDebrid, "mdlogin", "pw", wake_calling([&, window] {
                               std::lock_guard lock(mutex);
                               seen.push_back(shown(window.snapshot()));
                               done.notify_all();
                           }));
        // Asks for a stop while the answer is still being held back; the job is expected to reach
        // SignedIn all the same.
        window.set_stop();
    }
    std::unique_lock lock(mutex);
    // The predicate covers a job that finishes before this wait begins. Three states are due:
    // Checking, Checking and SignedIn.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() == 3; }));
    // This answer carries an email, which is shown in place of the login, and a vip_end of 0 reads
    // as a free account.
    EXPECT_EQ(seen.back(), "SignedIn(m@d.test, free account: links need premium)");
}

}  // namespace
}  // namespace harvel::app::accounts::test
