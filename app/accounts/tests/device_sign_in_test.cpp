// Signing in in the browser against the services' stand-in, which plays
// each device flow on the hand clock: the code published and its page
// opened once, polls at the service's pace, approval turned into the
// credential and checked, and the ways it ends early (refused pages, an
// expired code, a stop, a service that signs in with its key).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "app/accounts/device_job.h"
#include "app/accounts/tests/accounts_rig.h"
#include "app/tests/stand_in_opener.h"
#include "debrid/test_switch.h"
#include "debrid/tests/service_bodies.h"
#include "model/settings/credential.h"
#include "testing/program_output.h"

namespace harvel::app::accounts::test {
namespace {

using namespace std::chrono_literals;
using harvel::testing::TextPairs;

constexpr const char* rd_code = "GET /oauth/v2/device/code";
constexpr const char* rd_credentials = "GET /oauth/v2/device/credentials";
constexpr const char* rd_token = "POST /oauth/v2/token";
constexpr const char* rd_user = "GET /rest/1.0/user";
constexpr const char* ad_pin = "GET /v4.1/pin/get";
constexpr const char* ad_check = "POST /v4/pin/check";
constexpr const char* ad_user = "GET /v4/user";
constexpr const char* tb_start = "GET /v1/api/user/auth/device/start";
constexpr const char* tb_token = "POST /v1/api/user/auth/device/token";
constexpr const char* tb_user = "GET /v1/api/user/me";

using debrid::test::ad;
using debrid::test::tb;

std::string tb_code_error(const std::string& code) {
    return R"({"success":false,"error":")" + code + R"(","detail":"no","data":null})";
}

// The page is pasted into the JSON unescaped, so it must not hold a quote. The default interval of
// 0 leads to a poll each second, which is why tests using it drive the clock by 1s.
std::string rd_device_code(const std::string& page, int interval = 0, std::int64_t expires_in = 600) {
    return R"({"device_code":"DEV-rd-4711","user_code":"ABCD1234","interval":)" +
           std::to_string(interval) + R"(,"expires_in":)" + std::to_string(expires_in) +
           R"(,"verification_url":")" + page + R"("})";
}

std::vector<std::string> routes_sent() {
    std::vector<std::string> routes;
    for (const auto& request : standin().requests()) routes.push_back(request.route);
    return routes;
}

std::vector<std::string> names_of(const std::vector<SignInState>& states) {
    std::vector<std::string> names;
    for (const auto& state : states) names.push_back(shown(state));
    return names;
}

// A route that answers "not yet" `waits` times, then `approved`, noting
// the hand clock's time of each request.
struct Polled {
    std::shared_ptr<engine::test::HandClock> clock;
    std::size_t waits;
    StandinAnswer not_yet;
    StandinAnswer approved;
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::chrono::seconds>> times =
        std::make_shared<std::vector<std::chrono::seconds>>();

    StandinAnswer operator()(const StandinRequest&) const {
        std::lock_guard lock(*mutex);
        // Hand-clock time, cut to whole seconds; real time plays no part, so the expected polls
        // can be compared exactly.
        times->push_back(std::chrono::duration_cast<std::chrono::seconds>(clock->elapsed()));
        // The request has already been added, so the size includes it. With `waits` 3, sizes 1, 2
        // and 3 give `not_yet` and the fourth request is approved; with 0 the first one already
        // gets `approved`.
        return times->size() <= waits ? not_yet : approved;
    }
    std::vector<std::chrono::seconds> seen() const {
        std::lock_guard lock(*mutex);
        return *times;
    }
};

class DeviceSignInTest : public AccountsTest {
protected:
    // Done in the destructor so that the variable is cleared even when an ASSERT ends the test
    // early; otherwise it would carry over into the next test and change whether pages are opened.
    ~DeviceSignInTest() override { ::unsetenv(lab_variable); }

    // Starts a sign-in and drives it on the clock to its end.
    void sign_in(StateRecorder& recorder, ServiceKind kind, std::chrono::seconds interval) {
        // `interval` has to be the pace the job really waits at, not merely what the service
        // named, because drive() advances only for a wait of that exact length.
        recorder.job().start_device(kind, recorder.wake());
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(drive(recorder, interval)) << names_of(recorder.seen()).back();
    }

    // Checks the requests made before a credential exists. The bound on sent.size() lets a run
    // that ended early fail elsewhere rather than read past the end.
    static void expect_no_authorization(std::size_t first_requests) {
        const auto sent = standin().requests();
        for (std::size_t i = 0; i < first_requests && i < sent.size(); ++i)
            EXPECT_EQ(sent[i].authorization, "") << sent[i].route;
    }
};

TEST_F(DeviceSignInTest, RealDebridWaitsThroughRefusalsAndEndsWithItsOauthClient) {
    const launch::StandInOpener opener;
    standin().queue(rd_code, StandinAnswer::json(rd_device_code("https://rd.test/device")));
    // Three refusals with status 403 count as "not yet", and the fourth request brings the
    // client's id and secret, so polls are expected at 1, 2, 3 and 4 s.
    const Polled credentials{
        clock, 3, StandinAnswer::json(R"({"error":"authorization_pending"})", 403),
        StandinAnswer::json(R"({"client_id":"cid-rd","client_secret":"csecret-rd"})")};
    standin().handle(rd_credentials, credentials);
    // The token route is asked twice. The first answer's refresh token, "refresh-rd", is the one
    // expected in the stored credential; the second answer carries "other", so keeping the wrong
    // one would show.
    standin().queue(
        rd_token,
        StandinAnswer::json(
            R"({"access_token":"acc-1","expires_in":3600,"refresh_token":"refresh-rd"})"));
    standin().queue(rd_token,
                    StandinAnswer::json(
                        R"({"access_token":"acc-2","expires_in":3600,"refresh_token":"other"})"));
    // 864000 s divided by 86'400 s a day is the "10 days left" expected below.
    standin().queue(
        rd_user, StandinAnswer::json(R"({"username":"rduser","type":"premium","premium":864000})"));
    StateRecorder recorder(new_job());
    sign_in(recorder, ServiceKind::RealDebrid, 1s);

    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{"RequestingCode",
                                        "WaitingForUser(ABCD1234, https://rd.test/device)",
                                        "Checking", "SignedIn(rduser, premium, 10 days left)"}));
    // The 600 s come from expires_in and are counted from the clock's start, since no time passes
    // before the first poll is parked.
    EXPECT_EQ(std::get<WaitingForUser>(recorder.seen()[1]).deadline,
              engine::test::HandClock::start + 600s);
    EXPECT_EQ(credentials.seen(), (std::vector<std::chrono::seconds>{1s, 2s, 3s, 4s}));
    const auto secret =
        model::read_credential(std::get<SignedIn>(recorder.job().snapshot()).secret);
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(*secret,
              (model::Credential{model::OauthCredential{"cid-rd", "csecret-rd", "refresh-rd"}}));

    EXPECT_EQ(routes_sent(),
              (std::vector<std::string>{rd_code, rd_credentials, rd_credentials, rd_credentials,
                                        rd_credentials, rd_token, rd_token, rd_user}));
    const auto sent = standin().requests();
    const std::string client_id(debrid::program_realdebrid_client_id());
    // The first two steps use the program's own client id; the exchange in sent[5] uses the id and
    // secret that the credentials route handed out.
    EXPECT_EQ(sent[0].query, (TextPairs{{"client_id", client_id}, {"new_credentials", "yes"}}));
    EXPECT_EQ(sent[1].query, (TextPairs{{"client_id", client_id}, {"code", "DEV-rd-4711"}}));
    EXPECT_EQ(sent[5].form, (TextPairs{{"client_id", "cid-rd"},
                                       {"client_secret", "csecret-rd"},
                                       {"code", "DEV-rd-4711"},
                                       {"grant_type", "http://oauth.net/grant_type/device/1.0"}}));
    // Six requests come before any access token: the code, four credential polls and the first
    // token exchange, at indexes 0 to 5.
    expect_no_authorization(6);
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{"https://rd.test/device"}}));
    for (const char* secret_text : {"DEV-rd-4711", "csecret-rd", "refresh-rd", "acc-1"})
        expect_nowhere(secret_text);
}

TEST_F(DeviceSignInTest, RealDebridAskingToSlowDownEndsItAsAServiceThatIsDown) {
    ::setenv(lab_variable, "1", 1);
    standin().queue(rd_code, StandinAnswer::json(rd_device_code("https://rd.test/device")));
    // Unlike the 403 refusals, a "too many requests" answer isn't taken as one more wait: the
    // sign-in ends at the first poll.
    standin().queue(rd_credentials, StandinAnswer::too_many(std::nullopt));
    StateRecorder recorder(new_job());
    sign_in(recorder, ServiceKind::RealDebrid, 1s);
    EXPECT_EQ(shown(recorder.seen().back()),
              "Failed(Real-Debrid is not responding; try again later)");
}

TEST_F(DeviceSignInTest, AllDebridPollsItsPinEveryFiveSecondsUntilItHasAKey) {
    ::setenv(lab_variable, "1", 1);
    standin().queue(
        ad_pin,
        StandinAnswer::json(ad(
            R"({"pin":"PIN7","check":"chk-secret-77","expires_in":600,"user_url":"https://ad.test/pin/?pin=PIN7"})")));
    // Twice no word, then approved without a key, then the key, at 20 s.
    const Polled check{
        clock, 0, {}, StandinAnswer::json(ad(R"({"activated":true,"apikey":"ad-key-5"})"))};
    // Queued answers are used up before the handler is asked. They serve the polls at 5, 10 and 15
    // s, so `check` sees only the one at 20 s although the route is counted four times.
    standin().queue(ad_check, StandinAnswer::json(ad("{}")));
    standin().queue(ad_check, StandinAnswer::json(ad("{}")));
    // Approval with an empty key is not an end: the job keeps polling until the key is there.
    standin().queue(ad_check, StandinAnswer::json(ad(R"({"activated":true,"apikey":""})")));
    standin().handle(ad_check, check);
    // No end date is given, so the final text is "premium" without a number of days.
    standin().queue(ad_user,
                    StandinAnswer::json(ad(R"({"user":{"username":"aduser","isPremium":true}})")));
    StateRecorder recorder(new_job());
    sign_in(recorder, ServiceKind::AllDebrid, 5s);

    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{"RequestingCode",
                                        "WaitingForUser(PIN7, https://ad.test/pin/?pin=PIN7)",
                                        "Checking", "SignedIn(aduser, premium)"}));
    EXPECT_EQ(standin().count(ad_check), 4U);
    EXPECT_EQ(check.seen(), (std::vector<std::chrono::seconds>{20s}));
    EXPECT_EQ(standin().requests_to(ad_check)[0].form,
              (TextPairs{{"check", "chk-secret-77"}, {"pin", "PIN7"}}));
    EXPECT_EQ(std::get<SignedIn>(recorder.job().snapshot()).secret,
              R"({"kind":"token","token":"ad-key-5"})");
    // One pin request and four checks; the user request that follows is outside this check.
    expect_no_authorization(5);
    expect_nowhere("chk-secret-77");
    expect_nowhere("ad-key-5");
}

TEST_F(DeviceSignInTest, TorBoxWaitsWhileTheCodeIsUnusedAndGivesItsToken) {
    ::setenv(lab_variable, "1", 1);
    standin().queue(
        tb_start,
        StandinAnswer::json(tb(
            R"({"device_code":"tb-dev-1","code":"TBX1","verification_url":"https://tb.test/device","interval":3})")));
    const Polled token{clock, 2, StandinAnswer::json(tb_code_error("DEVICE_CODE_NOT_USED"), 400),
                       StandinAnswer::json(tb(R"({"access_token":"tb-tok-9"})"))};
    standin().handle(tb_token, token);
    // Plan 0 is what the final state shows as a free account. The sign-in still succeeds: being
    // free is no failure.
    standin().queue(tb_user, StandinAnswer::json(tb(R"({"email":"t@b.test","plan":0})")));
    StateRecorder recorder(new_job());
    // The service names an interval of 3, yet the job waits 5 s between polls, so the clock has to
    // be driven by 5s. The poll times 5, 10 and 15 s below pin that lower bound.
    sign_in(recorder, ServiceKind::TorBox, 5s);

    EXPECT_EQ(shown(recorder.seen().back()),
              "SignedIn(t@b.test, free account: links need premium)");
    // The answer gives no lifetime for the code, and the deadline falls back to 600 s.
    EXPECT_EQ(std::get<WaitingForUser>(recorder.seen()[1]).deadline,
              engine::test::HandClock::start + 600s);
    EXPECT_EQ(token.seen(), (std::vector<std::chrono::seconds>{5s, 10s, 15s}));
    EXPECT_EQ(standin().requests_to(tb_start)[0].query, (TextPairs{{"app", "Harvel"}}));
    EXPECT_EQ(standin().requests_to(tb_token)[0].body, R"({"device_code":"tb-dev-1"})");
    EXPECT_EQ(std::get<SignedIn>(recorder.job().snapshot()).secret,
              R"({"kind":"token","token":"tb-tok-9"})");
    // The start request and three token polls carry no authorization; the user request comes
    // fifth.
    expect_no_authorization(4);
    expect_nowhere("tb-dev-1");
    expect_nowhere("tb-tok-9");
}

TEST_F(DeviceSignInTest, TorBoxForgettingTheCodeEndsWithTheExpiryBehindItsName) {
    ::setenv(lab_variable, "1", 1);
    // Seven seconds is slow enough to keep; a past end counts as none.
    standin().queue(
        tb_start,
        StandinAnswer::json(tb(
            R"({"device_code":"d","code":"C","verification_url":"https://tb.test/d","interval":7,"expires_at":"2001-01-01T00:00:00Z"})")));
    // With `waits` 0 the empty `not_yet` is never served: the first poll gets the 404, which ends
    // the sign-in, where the 400 with DEVICE_CODE_NOT_USED in the test before kept it waiting.
    const Polled token{clock, 0, {}, StandinAnswer::json(tb_code_error("ITEM_NOT_FOUND"), 404)};
    standin().handle(tb_token, token);
    StateRecorder recorder(new_job());
    // Driven by 7s because an interval above the 5 s minimum is kept as the service gave it.
    sign_in(recorder, ServiceKind::TorBox, 7s);
    EXPECT_EQ(std::get<WaitingForUser>(recorder.seen()[1]).deadline,
              engine::test::HandClock::start + 600s);
    EXPECT_EQ(token.seen(), (std::vector<std::chrono::seconds>{7s}));
    // The service reported this expiry, so its name stands in front. When the job's own deadline
    // passes, the same words come without a name.
    EXPECT_EQ(shown(recorder.seen().back()), "Failed(TorBox: the code expired: sign in again)");
}

TEST_F(DeviceSignInTest, APageOffTheServicesOwnSiteIsNeverShownOrOpened) {
    const launch::StandInOpener opener;
    // Each page breaks one thing: plain http, a port, a user name before the host, a host that
    // merely ends in the same letters as rd.test without a dot before them, and a scheme that
    // isn't a web page.
    for (const char* page :
         {"http://rd.test/device", "https://rd.test:8443/device", "https://user@rd.test/device",
          "https://evilrd.test/device", "javascript:alert(1)"}) {
        SCOPED_TRACE(page);
        // Resetting for each page keeps routes_sent() to this round's single request.
        standin().reset();
        standin().queue(rd_code, StandinAnswer::json(rd_device_code(page)));
        StateRecorder recorder(new_job());
        sign_in(recorder, ServiceKind::RealDebrid, 1s);
        // No WaitingForUser appears in between: the page is refused before the code is published,
        // so a caller never gets to see it.
        EXPECT_EQ(names_of(recorder.seen()),
                  (std::vector<std::string>{
                      "RequestingCode", "Failed(Real-Debrid is not responding; try again later)"}));
        EXPECT_EQ(routes_sent(), (std::vector<std::string>{rd_code}));
    }
    // A page under the service's domain is its own; it is the first opened.
    standin().reset();
    // Expiry 0 ends the run straight after the page is shown, so no answers for polling have to be
    // set up.
    standin().queue(rd_code,
                    StandinAnswer::json(rd_device_code("https://www.rd.test/device", 0, 0)));
    StateRecorder recorder(new_job());
    sign_in(recorder, ServiceKind::RealDebrid, 1s);
    EXPECT_EQ(shown(recorder.seen()[1]), "WaitingForUser(ABCD1234, https://www.rd.test/device)");
    // The opener has been in place since before the loop, so a refused page that was opened would
    // stand in this list as well.
    EXPECT_EQ(opener.calls(1),
              (std::vector<std::vector<std::string>>{{"https://www.rd.test/device"}}));
}

TEST_F(DeviceSignInTest, ACodeThatExpiresAtOnceIsShownAndOpenedThenEndsWithoutAPoll) {
    const launch::StandInOpener opener;
    // A lab run, the empty value included, shows the code but opens nothing.
    ::setenv(lab_variable, "", 1);
    // With expires_in 0 the deadline is already reached when the code is published, so the state
    // is shown once and the sign-in then fails without a poll.
    standin().queue(rd_code, StandinAnswer::json(rd_device_code("https://rd.test/lab", 0, 0)));
    StateRecorder lab(new_job());
    sign_in(lab, ServiceKind::RealDebrid, 1s);
    EXPECT_EQ(
        names_of(lab.seen()),
        (std::vector<std::string>{"RequestingCode", "WaitingForUser(ABCD1234, https://rd.test/lab)",
                                  "Failed(the code expired: sign in again)"}));

    ::unsetenv(lab_variable);
    standin().queue(rd_code, StandinAnswer::json(rd_device_code("https://rd.test/open", 0, 0)));
    StateRecorder opened(new_job());
    sign_in(opened, ServiceKind::RealDebrid, 1s);
    EXPECT_EQ(shown(opened.seen().back()), "Failed(the code expired: sign in again)");
    EXPECT_EQ(standin().count(rd_credentials), 0U);
    // The lab run's page would have come first.
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{"https://rd.test/open"}}));
}

TEST_F(DeviceSignInTest, AStopWhileWaitingEndsTheWaitAtOnceInIdle) {
    ::setenv(lab_variable, "1", 1);
    standin().queue(rd_code, StandinAnswer::json(rd_device_code("https://rd.test/device", 0, 999999999999)));
    // A poll that did slip through would be told "not yet" and be counted, so the check for 0 at
    // the end would catch it.
    standin().fallback(rd_credentials,
                       StandinAnswer::json(R"({"error":"authorization_pending"})", 403));
    StateRecorder recorder(new_job());
    recorder.job().start_device(ServiceKind::RealDebrid, recorder.wake());
    // Two states mean that the code is published, not that the job is waiting yet. The next line
    // waits until it has parked its first 1 s wait, so the stop really lands inside a wait.
    ASSERT_TRUE(recorder.wait_for_count(2));
    ASSERT_TRUE(clock->wait_for_parked_until(clock->now() + 1s));
    // No time passes: the stop alone ends the wait.
    recorder.job().set_stop();
    ASSERT_TRUE(recorder.wait_for_end());
    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{
                  "RequestingCode", "WaitingForUser(ABCD1234, https://rd.test/device)", "Idle"}));
    // A code said to live for ages is held to a day.
    EXPECT_EQ(std::get<WaitingForUser>(recorder.seen()[1]).deadline, engine::test::HandClock::start + 86'400s);
    EXPECT_EQ(standin().count(rd_credentials), 0U);
}

// A pace longer than the code lives (or too large for a clock) waits no
// further than the code's end.
TEST_F(DeviceSignInTest, AServicesPaceIsHeldToTheCodesEnd) {
    ::setenv(lab_variable, "1", 1);
    // The second value is the largest a 64-bit unsigned integer can hold, so adding it to a point
    // in time would overflow if it weren't limited first.
    for (const std::string interval : {"100000", "18446744073709551615"}) {
        SCOPED_TRACE(interval);
        // Written out here because rd_device_code() takes the interval as an int, which can't hold
        // the second value.
        standin().queue(rd_code, StandinAnswer::json(R"({"device_code":"DEV-rd-4711","user_code":"ABCD1234","interval":)" +
                                                     interval +
                                                     R"(,"expires_in":600,"verification_url":"https://rd.test/device"})"));
        StateRecorder recorder(new_job());
        recorder.job().start_device(ServiceKind::RealDebrid, recorder.wake());
        ASSERT_TRUE(recorder.wait_for_count(2));
        // Both paces are cut to the 600 s the code lives: the wait is parked for now + 600 s, not
        // for 100000 s.
        ASSERT_TRUE(clock->wait_for_parked_until(clock->now() + 600s));
        // Reaching the deadline ends the sign-in with the expiry and without a last poll, so the
        // credentials route stays at 0.
        clock->advance(600s);
        ASSERT_TRUE(recorder.wait_for_end());
        EXPECT_EQ(shown(recorder.seen().back()), "Failed(the code expired: sign in again)");
    }
    EXPECT_EQ(standin().count(rd_credentials), 0U);
}

TEST_F(DeviceSignInTest, AStopDuringTheFirstRequestStillShowsTheCodeOnceThenIdle) {
    const launch::StandInOpener opener;
    StateRecorder recorder(new_job());
    // A copy of the job acts on the same sign-in: the stop set through it inside the handler is
    // what ends the recorder's job.
    const SignInJob job = recorder.job();
    // The stop is set before the answer is returned, so it is in place whenever the job reads the
    // code; no timing between threads is involved.
    standin().handle(rd_code, [job](const StandinRequest&) {
        job.set_stop();
        return StandinAnswer::json(rd_device_code("https://rd.test/device"));
    });
    sign_in(recorder, ServiceKind::RealDebrid, 1s);
    EXPECT_EQ(names_of(recorder.seen()),
              (std::vector<std::string>{
                  "RequestingCode", "WaitingForUser(ABCD1234, https://rd.test/device)", "Idle"}));
    // The stop takes effect after the code is shown and before the first poll.
    EXPECT_EQ(standin().count(rd_credentials), 0U);
    EXPECT_EQ(opener.calls(1), (std::vector<std::vector<std::string>>{{"https://rd.test/device"}}));
}

TEST_F(DeviceSignInTest, ServicesThatSignInWithAKeyRefuseAtOnce) {
    for (const auto kind : {ServiceKind::Premiumize, ServiceKind::MegaDebrid}) {
        const std::string name(model::service_display_name(kind));
        StateRecorder recorder(new_job());
        sign_in(recorder, kind, 1s);
        // The name comes twice because the message already starts with it and the failure text
        // puts it in front again, as in "Mega-Debrid: Mega-Debrid signs in with its API key".
        EXPECT_EQ(names_of(recorder.seen()),
                  (std::vector<std::string>{"RequestingCode", "Failed(" + name + ": " + name +
                                                                  " signs in with its API key)"}));
    }
    EXPECT_TRUE(standin().requests().empty());
}

// Run by the next test in a process of its own, off screen.
TEST_F(DeviceSignInTest, DISABLED_OffScreenTheCodeIsShownButThePageNotOpened) {
    const launch::StandInOpener opener;
    // Expiry 0 lets the child process finish without any poll.
    standin().queue(rd_code, StandinAnswer::json(rd_device_code("https://rd.test/device", 0, 0)));
    StateRecorder recorder(new_job());
    sign_in(recorder, ServiceKind::RealDebrid, 1s);
    EXPECT_EQ(shown(recorder.seen()[1]), "WaitingForUser(ABCD1234, https://rd.test/device)");
    const auto lines = log_lines();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
        return line.find("open in the browser (off-screen, not opened): https://rd.test/device") !=
               std::string::npos;
    }));
    // No "calls" entry in the opener's folder means that it was never run; the log line above
    // shows that the opening was reached and held back.
    EXPECT_FALSE(std::filesystem::exists(opener.folder() / "calls"));
}

TEST_F(DeviceSignInTest, AnOffScreenRunNeverOpensThePage) {
    // On Linux this link names the running binary, so the child is this same test program wherever
    // it was built.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The variable is given through env, so it is there from the child's start and never set in
    // this process, where it would affect the other tests.
    const auto child = harvel::testing::program_output(
        {"/usr/bin/env", "QRV_OFFSCREEN=1", self,
         "--gtest_filter=DeviceSignInTest.DISABLED_OffScreenTheCodeIsShownButThePageNotOpened",
         "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.has_value()) << child.error();
    EXPECT_EQ(child->exit_code, 0) << child->output;
    // GoogleTest can exit with 0 when a filter matches nothing, so the exit code alone wouldn't
    // notice if the disabled test were renamed. The count shows that it really ran.
    EXPECT_THAT(child->output, ::testing::HasSubstr("[  PASSED  ] 1 test"));
}

}  // namespace
}  // namespace harvel::app::accounts::test
