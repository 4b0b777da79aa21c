// Access tokens against the stand-in: how long a Real-Debrid token is kept
// on the hand clock, one request for callers that saw one token refused, a
// failed renewal, a Mega-Debrid login and a plain key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "debrid/sign_in.h"
#include "debrid/tests/standin_rig.h"

namespace harvel::debrid::test {
namespace {

using namespace std::chrono_literals;
using harvel::testing::TextPairs;

// Asks service_sign_in for access tokens and counts how many requests that costs at the local
// server. A test queues the token answers in the order they should be handed out, keeps one client
// for all its calls, since the cached token belongs to the client, and tells a cached token from a
// new one by its name and the route's count. Passing a token as stale asks for a new one in its
// place. Expiry depends on the hand clock, which the tests advance themselves.
constexpr const char* token_route = "POST /oauth/v2/token";
constexpr const char* connect_route = "POST /api.php?action=connectUser";

// The token is pasted into the JSON without escaping, so it must hold no quotes or backslashes.
std::string token_answer(const std::string& token, std::uint64_t expires_in) {
    return R"({"access_token":")" + token + R"(","expires_in":)" + std::to_string(expires_in) +
           R"(,"refresh_token":"unused"})";
}

class SignInTest : public StandinRig {
  protected:
    // A test that follows a token over several calls has to hold on to the client it gets here.
    std::shared_ptr<ServiceClient> oauth_client() {
        return client(ServiceKind::RealDebrid, model::OauthCredential{"cid", "csecret", "refresh 1"});
    }

    // stale names the token the caller saw refused; without it, whichever token is current will
    // do.
    Outcome<std::string> sign_in(const std::shared_ptr<ServiceClient>& client,
                                 std::optional<std::string> stale = std::nullopt) {
        return run(service_sign_in(client, std::move(stale)));
    }
};

// expires_in is what the service says, kept how long the token must be reused, both in seconds.
struct LifeCase {
    std::uint64_t expires_in;
    std::chrono::seconds kept;
};

void PrintTo(const LifeCase& wanted, std::ostream* out) { *out << wanted.expires_in; }

class TokenLifeTest : public SignInTest, public ::testing::WithParamInterface<LifeCase> {};

// The limit is exact: one second before kept the first token is still returned without a request,
// and at kept the next call fetches the second.
TEST_P(TokenLifeTest, ARealDebridTokenIsKeptUntilShortlyBeforeItExpires) {
    standin->queue(token_route, StandinAnswer::json(token_answer("first", GetParam().expires_in)));
    standin->queue(token_route, StandinAnswer::json(token_answer("second", 3600)));
    const auto account = oauth_client();
    EXPECT_EQ(sign_in(account), "first");
    clock->advance(GetParam().kept - 1s);
    EXPECT_EQ(sign_in(account), "first");
    EXPECT_EQ(standin->count(token_route), 1U);
    clock->advance(1s);
    EXPECT_EQ(sign_in(account), "second");
    EXPECT_EQ(standin->count(token_route), 2U);
}

// A token is kept 300 s less than it lives, but at least 60 s and at most 86100 s, a day less the
// same 300 s. So 3600 gives 3300, 361 gives 61 and 360 just meets the floor; for 200 and 0 the
// subtraction would fall below zero, and the floor holds.
INSTANTIATE_TEST_SUITE_P(ExpiresIn, TokenLifeTest,
                         ::testing::Values(LifeCase{3600, 3300s}, LifeCase{361, 61s}, LifeCase{360, 60s},
                                           LifeCase{200, 60s}, LifeCase{0, 60s},
                                           LifeCase{10'000'000'000ULL, 86'100s}));

TEST_F(SignInTest, TheTokenRequestSendsTheRefreshTokenAsItsCodeWithoutAuthorization) {
    standin->queue(token_route, StandinAnswer::json(token_answer("first", 3600)));
    ASSERT_TRUE(sign_in(oauth_client()).has_value());
    const auto sent = standin->requests_to(token_route);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].form, (TextPairs{{"client_id", "cid"},
                                       {"client_secret", "csecret"},
                                       {"code", "refresh 1"},
                                       {"grant_type", "http://oauth.net/grant_type/device/1.0"}}));
    // The parsed form above cannot show how the blank was written, so the raw body is checked for
    // the plus sign.
    EXPECT_THAT(sent[0].body, ::testing::HasSubstr("code=refresh+1"));
    EXPECT_EQ(sent[0].authorization, "");
}

TEST_F(SignInTest, AStaleTokenIsRenewedOnlyWhenItIsTheCachedOne) {
    standin->queue(token_route, StandinAnswer::json(token_answer("first", 3600)));
    standin->queue(token_route, StandinAnswer::json(token_answer("second", 3600)));
    const auto account = oauth_client();
    EXPECT_EQ(sign_in(account), "first");
    // "older" is not the cached token, so another caller must have renewed it already; the cached
    // one is returned and the count stays at 1.
    EXPECT_EQ(sign_in(account, "older"), "first");
    EXPECT_EQ(standin->count(token_route), 1U);
    EXPECT_EQ(sign_in(account, "first"), "second");
    EXPECT_EQ(standin->count(token_route), 2U);
}

TEST_F(SignInTest, CallersThatSawOneTokenRefusedCauseOneRequest) {
    standin->queue(token_route, StandinAnswer::json(token_answer("first", 3600)));
    // The queued answer serves the first sign-in, and this handler answers what follows.
    standin->handle(token_route, [](const StandinRequest&) {
        // Slow enough that a second request would arrive meanwhile.
        std::this_thread::sleep_for(300ms);
        return StandinAnswer::json(token_answer("second", 3600));
    });
    const auto account = oauth_client();
    ASSERT_EQ(sign_in(account), "first");
    // Both callers name "first". Whichever comes later either waits for the renewal under way or
    // finds "second" cached, which is no longer the token it names, so no further request is due.
    auto one = spawn(service_sign_in(account, "first"));
    auto two = spawn(service_sign_in(account, "first"));
    EXPECT_EQ(one.get(), "second");
    EXPECT_EQ(two.get(), "second");
    // One request for the first token and one for the renewal that both callers share.
    EXPECT_EQ(standin->count(token_route), 2U);
}

TEST_F(SignInTest, AFailedRenewalKeepsTheOldToken) {
    standin->queue(token_route, StandinAnswer::json(token_answer("first", 3600)));
    standin->queue(token_route, StandinAnswer::json(R"({"error":"unknown","error_code":-1})", 503));
    const auto account = oauth_client();
    ASSERT_EQ(sign_in(account), "first");
    // The renewal's error goes to the caller, but the cached token is not dropped: the next call
    // without a stale token gets "first" again with no third request.
    const auto failed = sign_in(account, "first");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), Failure(error_of(ErrorKind::ServiceDown)));
    EXPECT_EQ(sign_in(account), "first");
    EXPECT_EQ(standin->count(token_route), 2U);
}

TEST_F(SignInTest, AMegaDebridLoginTokenIsReusedUntilNamedStale) {
    standin->queue(connect_route, StandinAnswer::json(
                                      R"({"response_code":"ok","token":"m1","vip_end":1900000000,"email":"a@b.test"})"));
    standin->queue(connect_route, StandinAnswer::json(R"({"response_code":"ok","token":"m2","vip_end":5})"));
    const auto account = client(ServiceKind::MegaDebrid, model::LoginCredential{"user", "pass word"});
    EXPECT_EQ(sign_in(account), "m1");
    // Thirty days pass without a new login. Unlike a Real-Debrid token, which is kept for a day at
    // most, this one has no time limit.
    clock->advance(24h * 30);
    EXPECT_EQ(sign_in(account), "m1");
    EXPECT_EQ(sign_in(account, "other"), "m1");
    // The account details come from the login answer that brought the token, so they are read
    // before the second login, whose answer has another vip_end and no email.
    ASSERT_TRUE(account->account_details().has_value());
    EXPECT_EQ(account->account_details()->vip_end, 1900000000);
    EXPECT_EQ(account->account_details()->email, "a@b.test");
    EXPECT_EQ(sign_in(account, "m1"), "m2");

    const auto sent = standin->requests_to(connect_route);
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].form, (TextPairs{{"login", "user"}, {"password", "pass word"}}));
    EXPECT_EQ(sent[0].authorization, "");
}

TEST_F(SignInTest, APlainTokenIsNeverAskedFor) {
    const auto account = client(ServiceKind::TorBox, token_credential("key"));
    EXPECT_EQ(sign_in(account), "key");
    // A plain key has nothing to be renewed from, so it is returned even when it is itself named
    // stale, and no request goes out.
    EXPECT_EQ(sign_in(account, "key"), "key");
    EXPECT_TRUE(standin->requests().empty());
}

}  // namespace
}  // namespace harvel::debrid::test
