// A torrent's single requests at the services' stand-in: what each submit
// reads from its answer, Real-Debrid's token renewal, and the ids that
// never reach a request.

#include <gtest/gtest.h>

#include "debrid/services/alldebrid/records.h"
#include "debrid/tests/service_bodies.h"
#include "debrid/tests/standin_rig.h"
#include "debrid/services/realdebrid/torrents.h"
#include "debrid/torrent_requests.h"

namespace harvel::debrid::test {
namespace {

// A route is the method, a space and the path. The same string queues an answer and later finds or
// counts the requests, so both uses must share one constant.
constexpr const char* rd_add = "POST /rest/1.0/torrents/addMagnet";
constexpr const char* token_route = "POST /oauth/v2/token";
constexpr const char* ad_upload = "POST /v4/magnet/upload";
constexpr const char* pm_create = "POST /api/transfer/create";
constexpr const char* tb_create = "POST /v1/api/torrents/createtorrent";
constexpr const char* tb_list = "GET /v1/api/torrents/mylist";
constexpr const char* magnet = "magnet:?xt=urn:btih:abc";

class TorrentRequestTest : public StandinRig {
  protected:
    Outcome<std::string> submit(ServiceKind kind, model::Credential credential = token_credential("tok")) {
        return run(submit_torrent(client(kind, std::move(credential)), magnet));
    }
};

struct SubmitCase {
    ServiceKind kind;
    const char* route;
    std::string answer;
    Outcome<std::string> expected;
};

// An id is returned as text whatever its JSON type, within each service's rules. AllDebrid's -5 is
// kept, Premiumize may send a string or a number, and TorBox's must be an unsigned number, so "42"
// in quotes and -1 are refused. An answer that names neither an id nor an error counts as the
// service being down.
TEST_F(TorrentRequestTest, EachSubmitReadsTheTransferIdFromItsAnswer) {
    const SubmitCase cases[] = {
        {ServiceKind::AllDebrid, ad_upload, ad(R"({"magnets":[{"id":-5}]})"), "-5"},
        {ServiceKind::AllDebrid, ad_upload, ad(R"({"magnets":[{"error":{"code":"MAGNET_INVALID_URI","message":"m"}}]})"),
         std::unexpected(alldebrid::alldebrid_error_kind("MAGNET_INVALID_URI", "m"))},
        {ServiceKind::AllDebrid, ad_upload, ad(R"({"magnets":[{}]})"), fail(ErrorKind::ServiceDown)},
        {ServiceKind::AllDebrid, ad_upload, ad(R"({"magnets":[]})"), fail(ErrorKind::ServiceDown)},
        {ServiceKind::Premiumize, pm_create, R"({"status":"success","id":"ab_1"})", "ab_1"},
        {ServiceKind::Premiumize, pm_create, R"({"status":"success","id":1234})", "1234"},
        {ServiceKind::Premiumize, pm_create, R"({"status":"success","id":[1]})", fail(ErrorKind::ServiceDown)},
        {ServiceKind::TorBox, tb_create, tb(R"({"torrent_id":42})"), "42"},
        {ServiceKind::TorBox, tb_create, tb(R"({"torrent_id":"42"})"), fail(ErrorKind::ServiceDown)},
        {ServiceKind::TorBox, tb_create, tb(R"({"torrent_id":-1})"), fail(ErrorKind::ServiceDown)},
        {ServiceKind::TorBox, tb_create, tb(R"({})"), fail(ErrorKind::ServiceDown)},
    };
    for (const auto& c : cases) {
        // The answer has to be queued before the submit that uses it. Rows on the same route work
        // because each one queues a single answer and uses it up before the next.
        standin->queue(c.route, StandinAnswer::json(c.answer));
        EXPECT_EQ(submit(c.kind), c.expected) << c.answer;
    }
    // Index 0 is the first request on the route, from that service's first row. The content is the
    // same for each row, so one look is enough.
    EXPECT_EQ(standin->requests_to(ad_upload)[0].value("magnets[]"), magnet);
    EXPECT_EQ(standin->requests_to(ad_upload)[0].authorization, "Bearer tok");
    EXPECT_EQ(standin->requests_to(pm_create)[0].value("src"), magnet);
    EXPECT_EQ(standin->requests_to(tb_create)[0].value("magnet"), magnet);
    EXPECT_EQ(submit(ServiceKind::MegaDebrid), not_supported());
}

// The counts of rd_add add up over the whole test. The plain token makes 1 request, the OAuth
// submit that recovers makes 2 more (3), and the one refused twice makes another 2 (5).
TEST_F(TorrentRequestTest, RealDebridRenewsARefusedOauthTokenOnceAndAPlainOneNever) {
    const auto refused = StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401);
    standin->queue(rd_add, refused);
    EXPECT_EQ(submit(ServiceKind::RealDebrid), fail(ErrorKind::SignIn));
    EXPECT_EQ(standin->count(rd_add), 1U);

    const model::Credential oauth = model::OauthCredential{"id", "secret", "refresh"};
    // The token route gets a standing answer and not a queued one, because the test doesn't fix
    // how many renewals are asked for.
    standin->fallback(token_route, StandinAnswer::json(R"({"access_token":"t","expires_in":3600,"refresh_token":"r"})"));
    standin->queue(rd_add, refused);
    standin->queue(rd_add, StandinAnswer::json(R"({"id":"RD7"})", 201));
    EXPECT_EQ(submit(ServiceKind::RealDebrid, oauth), "RD7");
    EXPECT_EQ(standin->count(rd_add), 3U);
    // Index 0 was the plain token's request, so index 1 is the first try of the OAuth submit.
    EXPECT_EQ(standin->requests_to(rd_add)[1].value("magnet"), magnet);

    // The second refusal meets the renewed token and is final. Another round of renewal would show
    // as a sixth request.
    standin->queue(rd_add, refused);
    standin->queue(rd_add, refused);
    EXPECT_EQ(submit(ServiceKind::RealDebrid, oauth), fail(ErrorKind::SignIn));
    EXPECT_EQ(standin->count(rd_add), 5U);
}

// The id would become part of a request, so its form is checked before anything is sent. The
// failure is the same for each service and for polling, deleting and removing alike.
TEST_F(TorrentRequestTest, AnUnusableIdReachesNoRequest) {
    const auto unusable = fail(other_error("the service gave an id Harvel can't use"));
    for (const std::string id : {"a/b", "a b", ""}) {
        EXPECT_EQ(run(realdebrid_delete_torrent(client(ServiceKind::RealDebrid, token_credential("tok")), id)), unusable);
        EXPECT_EQ(run(poll_service_torrent(client(ServiceKind::RealDebrid, token_credential("tok")), id)), unusable);
        EXPECT_EQ(run(remove_torrent(client(ServiceKind::AllDebrid, token_credential("tok")), id)), unusable);
    }
    EXPECT_EQ(run(poll_service_torrent(client(ServiceKind::TorBox, token_credential("tok")), "42a")), unusable);
    EXPECT_EQ(run(remove_torrent(client(ServiceKind::TorBox, token_credential("tok")), "-1")), unusable);
    // Looks at the requests of all routes, so it must stay ahead of the TorBox poll below, which
    // does send one.
    EXPECT_TRUE(standin->requests().empty());

    // "+42" is a usable id and is sent in its parsed form, 42. The empty list then means that the
    // service no longer has the transfer, which is a missing file and not an unreadable answer.
    standin->queue(tb_list, StandinAnswer::json(tb("[]")));
    EXPECT_EQ(run(poll_service_torrent(client(ServiceKind::TorBox, token_credential("tok")), "+42")),
              fail(ErrorKind::FileUnavailable));
    EXPECT_EQ(standin->requests_to(tb_list).at(0).value("id"), "42");
    EXPECT_EQ(standin->requests_to(tb_list).at(0).value("bypass_cache"), "true");
}

}  // namespace
}  // namespace harvel::debrid::test
