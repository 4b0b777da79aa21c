// Each service's host list asked of the stand-in and stored in the
// registry: the lists as the matching takes them, the failures each answer
// means, an account's earlier list kept when it fails, and one failure
// reported for a run.

#include <gtest/gtest.h>

#include <span>

#include "debrid/host_lists.h"
#include "debrid/tests/outcome_rig.h"
#include "debrid/tests/service_bodies.h"
#include "debrid/tests/standin_rig.h"

namespace harvel::debrid::test {
namespace {

using Hosts = std::vector<std::string>;

const char* route_of(ServiceKind kind) {
    switch (kind) {
        case ServiceKind::RealDebrid: return "GET /rest/1.0/hosts/domains";
        case ServiceKind::AllDebrid: return "GET /v4/hosts/domains";
        case ServiceKind::Premiumize: return "GET /api/services/list";
        case ServiceKind::TorBox: return "GET /v1/api/webdl/hosters";
        case ServiceKind::MegaDebrid: return "POST /api.php?action=getHostersList";
    }
    return "";
}

// Compares the whole list, order included. The wanted list is copied into the check, which runs
// after this call has returned.
rig::Expected<Hosts> hosts(Hosts want) {
    return rig::Expected<Hosts>([want](const Hosts& got) { EXPECT_EQ(got, want); });
}

// One answer and what has to come of it: a list, an ErrorKind, or a check such as rig::unreadable.
struct HostCase {
    ServiceKind kind;
    StandinAnswer answer;
    rig::Expected<Hosts> expected;
};

class HostListsTest : public StandinRig {
  protected:
    // Makes a client of the given kind for each call and runs the request to its end, so no case
    // depends on the one before.
    Outcome<Hosts> fetch(ServiceKind kind) { return run(fetch_host_list(client(kind, token_credential("key")))); }

    // The path is made up: the tests that use it look for an account by the link's host.
    engine::Url link(const std::string& host) { return engine::Url::parse("https://" + host + "/f/1").value(); }
};

TEST_F(HostListsTest, EachServiceAnswerGivesItsListOrItsFailure) {
    // Space around Real-Debrid's array is accepted, but text after it makes the answer unreadable.
    // AllDebrid's data without "hosts" is an empty list, not a failure. In Premiumize's answer
    // "nodot" has no dot and is replaced by its aliases, "d.example" stays and its aliases follow,
    // and "absent.example" isn't in directdl, so "z.example" is left out. Mega-Debrid's unknown
    // code is itself the error's text when response_text is empty.
    const HostCase cases[] = {
        {ServiceKind::RealDebrid, StandinAnswer::json(R"( ["a.example","b.example"] )"),
         hosts({"a.example", "b.example"})},
        {ServiceKind::RealDebrid, StandinAnswer::json(R"(["a.example"] trailing)"), rig::unreadable},
        {ServiceKind::RealDebrid, StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401),
         ErrorKind::SignIn},
        {ServiceKind::AllDebrid, StandinAnswer::json(ad(R"({"hosts":["x.example"]})")), hosts({"x.example"})},
        {ServiceKind::AllDebrid, StandinAnswer::json(ad("{}")), hosts({})},
        {ServiceKind::AllDebrid, StandinAnswer::json("{}", 503), ErrorKind::TooManyRequests},
        {ServiceKind::AllDebrid, StandinAnswer::json(R"({"status":"error"})"), ErrorKind::ServiceDown},
        {ServiceKind::Premiumize,
         StandinAnswer::json(R"({"status":"success","directdl":["nodot","d.example"],)"
                             R"("aliases":{"nodot":["n1.example","n2.example"],"d.example":["d1.example","d2.example"],)"
                             R"("absent.example":["z.example"]}})"),
         hosts({"n1.example", "n2.example", "d.example", "d1.example", "d2.example"})},
        {ServiceKind::Premiumize, StandinAnswer::json("<html>", 502), ErrorKind::ServiceDown},
        {ServiceKind::TorBox, StandinAnswer::json(tb(R"([{"domains":["t1.example"]},{"domains":["t2.example"]},{}])")),
         hosts({"t1.example", "t2.example"})},
        {ServiceKind::TorBox, StandinAnswer::json(tb(R"({"domains":["t1.example"]})")), rig::unreadable},
        {ServiceKind::MegaDebrid,
         StandinAnswer::json(R"({"response_code":"ok","hosters":[{"domains":["m1.example"]},{"domains":["m2.example"]}]})"),
         hosts({"m1.example", "m2.example"})},
        {ServiceKind::MegaDebrid, StandinAnswer::json(R"({"response_code":"TOKEN_ERROR"})"), ErrorKind::SignIn},
        {ServiceKind::MegaDebrid, StandinAnswer::json(R"({"response_code":"ODD","response_text":""})"),
         other_error("ODD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(route_of(c.kind)) + " " + c.answer.body);
        // Several cases share a route, so the requests of the case before have to be forgotten or
        // the count of 1 below would fail.
        standin->reset();
        standin->queue(route_of(c.kind), c.answer);
        rig::expect_outcome(fetch(c.kind), c.expected);
        // One request even for the answers 502 and 503: a failure is reported, not tried again.
        EXPECT_EQ(standin->count(route_of(c.kind)), 1U);
    }
}

TEST_F(HostListsTest, PremiumizeAsksWithTheAccountsKey) {
    // A success without "directdl" gives an empty list; the key sent is what this test is after.
    standin->queue(route_of(ServiceKind::Premiumize), StandinAnswer::json(R"({"status":"success"})"));
    rig::expect_outcome(fetch(ServiceKind::Premiumize), hosts({}));
    const auto sent = standin->requests_to(route_of(ServiceKind::Premiumize));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].authorization, "Bearer key");
}

TEST_F(HostListsTest, ARunStoresEachListAndKeepsTheFirstFailureWhileAFailingAccountKeepsItsList) {
    AccountRegistry registry;
    registry.set_accounts({{token_credential("a"), 1, ServiceKind::RealDebrid},
                           {token_credential("b"), 2, ServiceKind::TorBox},
                           {token_credential("c"), 3, ServiceKind::AllDebrid}},
                          context);
    standin->queue(route_of(ServiceKind::RealDebrid), StandinAnswer::json(R"(["rd.example"])"));
    standin->queue(route_of(ServiceKind::TorBox), StandinAnswer::json(tb(R"([{"domains":["tb.example"]}])")));
    standin->queue(route_of(ServiceKind::AllDebrid), StandinAnswer::json(ad(R"({"hosts":["ad.example"]})")));
    // An empty result means that no account failed.
    EXPECT_FALSE(run(debrid_host_lists(registry)));
    EXPECT_EQ(registry.account_for_link(link("rd.example")), (AccountMatch{1, ServiceKind::RealDebrid}));
    EXPECT_EQ(registry.account_for_link(link("www.tb.example")), (AccountMatch{2, ServiceKind::TorBox}));

    // In the second run two of the three accounts fail, each in its own way, and the third gets a
    // new list. The run has to go on past both failures to reach AllDebrid.
    standin->queue(route_of(ServiceKind::RealDebrid), StandinAnswer::json("[] and more"));
    standin->queue(route_of(ServiceKind::TorBox), StandinAnswer::json("{}", 500));
    standin->queue(route_of(ServiceKind::AllDebrid), StandinAnswer::json(ad(R"({"hosts":["new.example"]})")));
    const auto failure = run(debrid_host_lists(registry));
    ASSERT_TRUE(failure);
    // Real-Debrid comes first among the accounts, so its failure is the one returned and TorBox's
    // is not.
    EXPECT_EQ(failure->kind, ServiceKind::RealDebrid);
    EXPECT_EQ(failure->debug_text(), R"((RealDebrid, Service(Other("an answer Harvel can't read"))))");
    // Both failing accounts still match by the lists stored in the first run.
    EXPECT_EQ(registry.account_for_link(link("rd.example")), (AccountMatch{1, ServiceKind::RealDebrid}));
    EXPECT_EQ(registry.account_for_link(link("tb.example")), (AccountMatch{2, ServiceKind::TorBox}));
    EXPECT_EQ(registry.account_for_link(link("new.example")), (AccountMatch{3, ServiceKind::AllDebrid}));
    // A new list replaces the old one and isn't added to it: "ad.example" was only in the first.
    EXPECT_FALSE(registry.account_for_link(link("ad.example")));
}

TEST(HostListFailureTexts, NameTheKindAndTheFailure) {
    // A kind without support has a text of its own, without the "Service(...)" that wraps an error
    // from the service.
    EXPECT_EQ((HostListFailure{ServiceKind::TorBox, NotSupported{}}.debug_text()), "(TorBox, Unsupported)");
    EXPECT_EQ((HostListFailure{ServiceKind::MegaDebrid, error_of(ErrorKind::ServiceDown)}.debug_text()),
              "(MegaDebrid, Service(ServiceDown))");
    EXPECT_EQ(host_list_failure_text(NotSupported{}), "unsupported");
    // For a service's error the text is the error's own display text, with nothing added.
    EXPECT_EQ(host_list_failure_text(error_of(ErrorKind::ServiceDown)), error_of(ErrorKind::ServiceDown).display_text());
}

}  // namespace
}  // namespace harvel::debrid::test
