// One request to a service against the stand-in: pacing and pauses on the
// hand clock, the time limit and the body cap, transport failures, what
// goes on the wire, and the user's proxy.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "debrid/services/alldebrid/records.h"
#include "debrid/services/realdebrid/records.h"
#include "debrid/service_call.h"
#include "debrid/tests/standin_rig.h"
#include "logging/logger.h"
#include "testing/proxy_servers.h"

namespace harvel::debrid::test {
namespace {

using namespace std::chrono_literals;

// Sends requests through service_call and checked_call to a local HTTP server and compares the
// result with what that server saw. A test first queues answers for a route, written as method and
// path, or sets a fallback, then makes the call, then reads the result and the route's request
// count. The fixture's context holds the endpoints, and pacing and pauses carry over from one call
// to the next within a test. Time passes only when a test advances the hand clock, so a test with
// a waiting call first makes sure that the wait is parked.
constexpr const char* pm_route = "GET /api/account/info";

// The address is taken from the context passed in, so a test that replaces its context also
// changes where this request goes.
engine::Request premiumize_get(const ServiceContext& context) {
    return service_get(service_url(context.endpoints().premiumize, "account/info"));
}

class ServiceCallTest : public StandinRig {
  protected:
    // Waits for the call to end, so it suits calls that need no move of the clock. Just AllDebrid
    // swaps the request for its own; another kind would send Premiumize's request while being
    // paced as that other kind.
    CallResult call(ServiceKind kind = ServiceKind::Premiumize) {
        engine::Request request = premiumize_get(*context);
        if (kind == ServiceKind::AllDebrid) request = service_get(service_url(context->endpoints().alldebrid, "v4/user"));
        return run(service_call(std::move(request), context, kind));
    }
};

// The window slides: all sixty requests start at 0 s, so the next one may go at 60 s. At 59 s the
// server must still have seen 60 requests, and one second later 61.
TEST_F(ServiceCallTest, SixtyRequestsGoAtOnceAndTheNextWaitsUntilTheFirstIsAMinuteOld) {
    standin->fallback(pm_route, StandinAnswer::json(R"({"status":"success"})"));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(call().has_value());
    EXPECT_EQ(standin->count(pm_route), 60U);
    // Zero elapsed time shows that none of the sixty had to wait for its turn.
    EXPECT_EQ(clock->elapsed(), 0s);
    // The count of one awaited below must mean the sixty-first request's own wait, so no earlier
    // timer may still be parked.
    ASSERT_TRUE(clock->wait_for_parked(0));  // every request's own time limit has ended

    // Started in the background, because waiting for it here would leave nobody to advance the
    // clock.
    auto sixty_first = spawn(service_call(premiumize_get(*context), context, ServiceKind::Premiumize));
    ASSERT_TRUE(clock->wait_for_parked(1));
    clock->advance(59s);
    ASSERT_TRUE(clock->wait_for_parked(1));
    EXPECT_EQ(standin->count(pm_route), 60U);
    clock->advance(1s);
    ASSERT_TRUE(sixty_first.get().has_value());
    EXPECT_EQ(standin->count(pm_route), 61U);
}

// retry_after is the header's text, with nullopt for an answer without the header; pause is how
// long the service must then be left alone.
struct PauseCase {
    std::optional<std::string> retry_after;
    std::chrono::seconds pause;
};

// GoogleTest finds this function by its name when it prints a parameter; otherwise a case would be
// shown as raw bytes.
void PrintTo(const PauseCase& wanted, std::ostream* out) { *out << wanted.retry_after.value_or("none"); }

class PauseTest : public ServiceCallTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, ATooManyRequestsAnswerPausesTheKind) {
    // The queued 429 is used up by the first call and the fallback answers from then on, so a
    // later refusal can come only from the pause.
    standin->queue(pm_route, StandinAnswer::too_many(GetParam().retry_after));
    standin->fallback(pm_route, StandinAnswer::json(R"({"status":"success"})"));
    const CallResult first = call();
    ASSERT_TRUE(first.has_value());
    // The 429 itself reaches the caller as an ordinary answer; it is the next call that turns into
    // an error.
    EXPECT_EQ(first->status, 429);

    const CallResult paused = call();
    ASSERT_FALSE(paused.has_value());
    EXPECT_EQ(paused.error().kind, ErrorKind::TooManyRequests);
    // The clock has not moved since the 429, so the full pause is still left. The unchanged count
    // below shows that the refusal was made without asking the server.
    EXPECT_EQ(paused.error().wait, std::optional<std::chrono::nanoseconds>(GetParam().pause));
    EXPECT_EQ(standin->count(pm_route), 1U);

    // Another service goes through meanwhile.
    standin->fallback("GET /v4/user", StandinAnswer::json(R"({"status":"success","data":{}})"));
    EXPECT_TRUE(call(ServiceKind::AllDebrid).has_value());

    // With a pause of 120 s this goes to 119 s, where the error must report 1 s left, and the next
    // second opens the way. The refused calls neither lengthen the pause nor reach the server, so
    // the final count is 2: the 429 and the last call.
    clock->advance(GetParam().pause - 1s);
    const CallResult still = call();
    ASSERT_FALSE(still.has_value());
    EXPECT_EQ(still.error().wait, std::optional<std::chrono::nanoseconds>(1s));
    clock->advance(1s);
    EXPECT_TRUE(call().has_value());
    EXPECT_EQ(standin->count(pm_route), 2U);
}

// A missing header and a date both fall back to 60 s, a number of seconds is taken as it stands,
// and a huge one is cut to an hour.
INSTANTIATE_TEST_SUITE_P(RetryAfter, PauseTest,
                         ::testing::Values(PauseCase{std::nullopt, 60s}, PauseCase{"120", 120s},
                                           PauseCase{"Wed, 21 Oct 2015 07:28:00 GMT", 60s},
                                           PauseCase{"99999999999", 3600s}));

// Outer blanks and a leading plus are accepted, a sign of minus or a fraction is not.
// 18446744073709551615 is the largest 64-bit value; one more gives no value instead of wrapping to
// 0.
TEST(RetryAfterText, IsTrimmedDecimalSecondsThatFitSixtyFourBits) {
    const std::vector<std::pair<std::optional<std::string_view>, std::optional<std::uint64_t>>> cases{
        {std::nullopt, std::nullopt},
        {"120", 120},
        {"  7 ", 7},
        {"+5", 5},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(read_retry_after(text), seconds) << text.value_or("(none)");
}

TEST_F(ServiceCallTest, AStalledAnswerEndsInServiceDownAtTheTimeLimitOnTheClock) {
    standin->queue(pm_route, StandinAnswer::stall());
    auto stalled = spawn(service_call(premiumize_get(*context), context, ServiceKind::Premiumize));
    // The request must have arrived before the clock moves, so that the time limit ends a wait for
    // the answer and not an attempt to connect.
    ASSERT_TRUE(standin->wait_for(pm_route, 1));
    advance_when_parked(1, 59s);
    // The limit is 60 s: after 59 s its timer is parked again and the future is still open, and
    // the one second that follows ends the call.
    ASSERT_TRUE(clock->wait_for_parked(1));
    EXPECT_EQ(stalled.wait_for(0s), std::future_status::timeout);
    clock->advance(1s);
    const CallResult result = stalled.get();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), error_of(ErrorKind::ServiceDown));
}

TEST_F(ServiceCallTest, ABodyPastTheCapIsToldAsTooLargeWithoutReadingItAll) {
    // 20 MiB is past the cap of 16 MB, so the error must be the one about size, with its exact
    // text.
    standin->queue(pm_route, StandinAnswer::endless(20 * 1024 * 1024));
    const CallResult result = call();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), other_error("the service's answer is larger than 16 MB, more than Harvel reads"));

    // Past the cap the transfer ends: a far longer body is never sent whole
    // (what the sockets buffer on the way is a few MiB).
    constexpr std::uint64_t far_longer = 64 * 1024 * 1024;
    standin->queue(pm_route, StandinAnswer::endless(far_longer));
    // The counter also holds what the first endless answer sent, so the difference is taken. Less
    // than 32 of the 64 MiB may go out, which leaves ample room for the 16 MB read and what the
    // sockets hold.
    const std::uint64_t before = standin->endless_sent();
    EXPECT_EQ(call().error().kind, ErrorKind::Other);
    EXPECT_LT(standin->endless_sent() - before, far_longer / 2);
}

// service_call does not judge a status: a complete 502 page comes back as a value with its body,
// while an answer that breaks off is an error, whatever part of it had arrived.
TEST_F(ServiceCallTest, TransportFailuresAreServiceDownAndAnyStatusIsAnAnswer) {
    standin->queue(pm_route, StandinAnswer::cut_short(R"({"status":"success","customer_id":1})"));
    EXPECT_EQ(call().error().kind, ErrorKind::ServiceDown);

    standin->queue(pm_route, StandinAnswer::html_502());
    const CallResult gateway = call();
    ASSERT_TRUE(gateway.has_value());
    EXPECT_EQ(gateway->status, 502);
    EXPECT_THAT(gateway->body, ::testing::HasSubstr("Bad Gateway"));

    // A redirect is not followed: its status reaches the caller.
    StandinAnswer moved = StandinAnswer::json("", 302);
    standin->queue(pm_route, moved);
    EXPECT_EQ(call()->status, 302);
}

TEST_F(ServiceCallTest, AClosedPortIsServiceDown) {
    // The context keeps the server's address after the server is gone, so the request goes to a
    // port where nothing listens.
    standin.reset();
    engine::Request request = premiumize_get(*context);
    const CallResult result = run(service_call(std::move(request), context, ServiceKind::Premiumize));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, ErrorKind::ServiceDown);
}

TEST_F(ServiceCallTest, RealDebridsChecksJudgeTheStatusBeforeTheBody) {
    // A request is moved into the call, so a fresh one is built for each run.
    const auto unrestrict = [&] {
        return post_form(service_url(context->endpoints().realdebrid_rest, "unrestrict/link"), {{"link", "x"}});
    };
    // Both checks are used on one route: this one reads a record out of the body, the one below
    // expects an answer without content.
    const auto unrestricted = [&](engine::Request request) {
        return checked_call(std::move(request), context, ServiceKind::RealDebrid,
                            &realdebrid::realdebrid_answer<realdebrid::Unrestricted>);
    };
    const auto no_content = [&](engine::Request request) {
        return checked_call(std::move(request), context, ServiceKind::RealDebrid, &realdebrid::realdebrid_no_content);
    };
    constexpr const char* route = "POST /rest/1.0/unrestrict/link";
    standin->queue(route, StandinAnswer::json("not json"));
    EXPECT_EQ(run(unrestricted(unrestrict())).error(),
              Failure(other_error("an answer Harvel can't read")));
    // An empty body is no more readable as JSON than the one before, yet the error differs: the
    // 503 decides before the body is looked at.
    standin->queue(route, StandinAnswer::json("", 503));
    EXPECT_EQ(run(unrestricted(unrestrict())).error(),
              Failure(error_of(ErrorKind::FileUnavailable)));
    standin->queue(route, StandinAnswer::json("", 204));
    EXPECT_TRUE(run(no_content(unrestrict())).has_value());

    // Too many requests named in the body pauses Real-Debrid too.
    standin->queue(route, StandinAnswer::json(R"({"error":"too_many_requests","error_code":34})", 400));
    EXPECT_EQ(std::get<DebridError>(run(no_content(unrestrict())).error()).kind,
              ErrorKind::TooManyRequests);
    // This fifth call is refused by the pause, so the route's count stays at 4. The answer gave no
    // Retry-After, hence the 60 s.
    const auto paused = run(no_content(unrestrict()));
    EXPECT_EQ(std::get<DebridError>(paused.error()).wait, std::optional<std::chrono::nanoseconds>(60s));
    EXPECT_EQ(standin->count(route), 4U);
}

// A 503 from AllDebrid is also reported as TooManyRequests, but it sets no pause: the second call
// reaches the server and its error carries no wait. Under Real-Debrid's rules the same kind of
// error blocks the following call.
TEST_F(ServiceCallTest, OnlyA429PausesAServiceThatDoesNotPaceOnItsAnswers) {
    const auto magnets = [&] {
        return checked_call(post_form(service_url(context->endpoints().alldebrid, "v4.1/magnet/status"), {}), context,
                            ServiceKind::AllDebrid, &alldebrid::alldebrid_answer_check<alldebrid::Magnets>);
    };
    constexpr const char* route = "POST /v4.1/magnet/status";
    standin->queue(route, StandinAnswer::json("", 503));
    EXPECT_EQ(std::get<DebridError>(run(magnets()).error()).kind, ErrorKind::TooManyRequests);
    standin->queue(route, StandinAnswer::json("", 503));
    EXPECT_FALSE(std::get<DebridError>(run(magnets()).error()).wait.has_value());
    EXPECT_EQ(standin->count(route), 2U);
}

// Static, because the line destination captures nothing and stays installed when the test body
// returns, so a line may still arrive after that.
std::vector<std::string>& captured_lines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(ServiceCallTest, AFormRequestGoesOutAsBuiltAndItsTokenIsNeverLogged) {
    static std::mutex mutex;
    // The trace level lets the most detailed lines through, which are the likeliest to hold
    // request headers.
    logging::detail::install_line_destination(
        [](std::string_view line) {
            std::lock_guard lock(mutex);
            captured_lines().emplace_back(line);
        },
        *logging::parse_log_filter("trace"));
    // The characters + / = would change under form or URL escaping, so the header check shows that
    // the token goes out untouched. The log is searched for the plain part "s3cret", which would
    // also find an escaped or shortened copy.
    const std::string token = "s3cret-token+/=";
    standin->fallback("POST /v4/link/unlock", StandinAnswer::json(R"({"status":"success","data":{"link":"x"}})"));
    // The repeated "link" key stands on both sides of another pair, so merging or sorting the
    // pairs would change the body.
    engine::Request request = post_form(service_url(context->endpoints().alldebrid, "v4/link/unlock"),
                                        {{"link", "https://host.test/a b"}, {"a", "1&2"}, {"link", "again"}});
    bearer_auth(request, token);
    ASSERT_TRUE(run(service_call(std::move(request), context, ServiceKind::AllDebrid)).has_value());

    const auto seen = standin->requests_to("POST /v4/link/unlock");
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].body, "link=https%3A%2F%2Fhost.test%2Fa+b&a=1%262&link=again");
    EXPECT_EQ(seen[0].form, (harvel::testing::TextPairs{{"link", "https://host.test/a b"}, {"a", "1&2"}, {"link", "again"}}));
    EXPECT_EQ(seen[0].authorization, "Bearer " + token);
    EXPECT_EQ(seen[0].user_agent, "Harvel/0.5.3");
    EXPECT_EQ(seen[0].host, "api.ad.test");
    // The lock is needed for reading too, since other threads may still be logging.
    std::lock_guard lock(mutex);
    for (const auto& line : captured_lines()) EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("s3cret")));
}

TEST_F(ServiceCallTest, TheUserProxyCarriesTheRequest) {
    auto proxy = harvel::testing::TinyProxy::start();
    ASSERT_TRUE(proxy.has_value()) << proxy.error();
    engine::DownloadOptions network = network_for(*standin);
    network.proxy = engine::ProxyChoice{
        .mode = engine::ProxyChoice::Manual{.address = (*proxy)->address(), .http = true, .https = true},
        .login = std::nullopt};
    // The proxy looks names up itself and knows no pins: the stand-in is
    // named by its address, which its certificate holds too.
    Endpoints endpoints = endpoints_of(*standin);
    // The path stays "/api/", so requests still match pm_route.
    endpoints.premiumize = constant_url("https://127.0.0.1:" + std::to_string(standin->port()) + "/api/");
    // call() reads the fixture's context, so replacing it is what sends the request through the
    // proxy.
    context = make_context(std::move(network), std::move(endpoints));
    standin->fallback(pm_route, StandinAnswer::json(R"({"status":"success"})"));
    ASSERT_TRUE(call().has_value()) << (*proxy)->log();
    // A direct connection would succeed as well; the CONNECT line in the proxy's log is the proof
    // that the request went through it.
    EXPECT_THAT((*proxy)->log(), ::testing::HasSubstr("CONNECT 127.0.0.1:" + std::to_string(standin->port())));
}

}  // namespace
}  // namespace harvel::debrid::test
