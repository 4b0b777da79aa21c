// Unlocking a link through each service against the stand-in: the direct
// link with its name, size and connection limit, the delayed and fetched
// links waited for on the hand clock, and the failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "debrid/account_unlocker.h"
#include "debrid/tests/service_bodies.h"
#include "debrid/tests/standin_rig.h"

namespace harvel::debrid::test {
namespace {

using namespace std::chrono_literals;
using harvel::testing::TextPairs;

constexpr const char* unrestrict_route = "POST /rest/1.0/unrestrict/link";
constexpr const char* token_route = "POST /oauth/v2/token";
constexpr const char* ad_unlock_route = "POST /v4/link/unlock";
constexpr const char* ad_delayed_route = "POST /v4/link/delayed";
constexpr const char* pm_route = "POST /api/transfer/directdl";
constexpr const char* tb_create_route = "POST /v1/api/webdl/createwebdownload";
constexpr const char* tb_list_route = "GET /v1/api/webdl/mylist";
constexpr const char* tb_link_route = "GET /v1/api/webdl/requestdl";
constexpr const char* md_route = "POST /api.php?action=getLink";
constexpr const char* link = "https://files.host.test/f/abc";


std::string delayed(int status, int time_left, const std::string& link_member = "") {
    return ad(R"({"status":)" + std::to_string(status) + R"(,"time_left":)" + std::to_string(time_left) +
              link_member + "}");
}

std::string tb_item(const std::string& state, double progress, bool done, const std::string& files = "[]") {
    return tb(R"([{"id":5,"name":"x","download_state":")" + state + R"(","progress":)" + std::to_string(progress) +
              R"(,"download_finished":)" + (done ? "true" : "false") + R"(,"download_present":)" +
              (done ? "true" : "false") + R"(,"files":)" + files + "}]");
}

class UnlockTest : public StandinRig {
  protected:
    UnlockOutcome unlock(ServiceKind kind, model::Credential credential = token_credential("tok"),
                         std::string address = link) {
        auto unlocking = unlock_with(kind, std::move(credential), std::move(address));
        return unlocking.get();
    }

    std::future<UnlockOutcome> unlock_with(ServiceKind kind, model::Credential credential = token_credential("tok"),
                                           std::string address = link) {
        unlocker = std::make_shared<AccountUnlocker>(client(kind, std::move(credential)));
        return spawn(unlocker->unlock(std::move(address), progress_sink(), stop));
    }

    UnlockProgress progress_sink() {
        return [this](std::string text, std::optional<float> fraction) {
            std::lock_guard lock(mutex);
            reports.emplace_back(std::move(text), fraction);
        };
    }

    std::vector<std::pair<std::string, std::optional<float>>> reported() {
        std::lock_guard lock(mutex);
        return reports;
    }

    static UnlockedLink link_of(const UnlockOutcome& outcome) {
        EXPECT_TRUE(outcome.has_value() && outcome->has_value());
        return outcome.value().value();
    }

    static Failure failure(std::string text) { return other_error(std::move(text)); }

    std::shared_ptr<AccountUnlocker> unlocker;
    engine::CancellationToken stop;
    std::mutex mutex;
    std::vector<std::pair<std::string, std::optional<float>>> reports;
};

TEST_F(UnlockTest, RealDebridGivesTheLinkWithItsNameSizeAndChunks) {
    standin->queue(unrestrict_route, StandinAnswer::json(
        R"({"filename":"a b.bin","filesize":0,"chunks":0,"download":"https://dl.rd.test/d/a%20b.bin"})"));
    standin->queue(unrestrict_route,
                   StandinAnswer::json(R"({"filename":"  ","filesize":77,"chunks":16,"download":"http://dl.rd.test/x"})"));
    const UnlockedLink first = link_of(unlock(ServiceKind::RealDebrid));
    EXPECT_EQ(first.url.text(), "https://dl.rd.test/d/a%20b.bin");
    EXPECT_EQ(first.file_name, std::optional<std::string>("a b.bin"));
    EXPECT_EQ(first.size, std::nullopt);
    EXPECT_EQ(first.max_connections, std::nullopt);
    EXPECT_TRUE(first.headers.empty());
    const UnlockedLink second = link_of(unlock(ServiceKind::RealDebrid));
    EXPECT_EQ(second.file_name, std::nullopt);
    EXPECT_EQ(second.size, std::optional<std::uint64_t>(77));
    EXPECT_EQ(second.max_connections, std::optional<std::uint32_t>(16));

    const auto sent = standin->requests_to(unrestrict_route);
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].form, (TextPairs{{"link", link}, {"remote", "0"}}));
    EXPECT_EQ(sent[0].authorization, "Bearer tok");
}

TEST_F(UnlockTest, ARefusedOauthTokenIsRenewedOnceAndAPlainOneIsNot) {
    standin->queue(token_route, StandinAnswer::json(R"({"access_token":"t1","expires_in":3600,"refresh_token":"r"})"));
    standin->queue(token_route, StandinAnswer::json(R"({"access_token":"t2","expires_in":3600,"refresh_token":"r"})"));
    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401));
    standin->queue(unrestrict_route, StandinAnswer::json(R"({"filesize":1,"chunks":1,"download":"https://dl.rd.test/x"})"));
    EXPECT_TRUE(unlock(ServiceKind::RealDebrid, model::OauthCredential{"id", "secret", "refresh"}).has_value());
    const auto sent = standin->requests_to(unrestrict_route);
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[0].authorization, "Bearer t1");
    EXPECT_EQ(sent[1].authorization, "Bearer t2");
    EXPECT_EQ(standin->count(token_route), 2U);

    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"bad_token","error_code":8})", 401));
    EXPECT_EQ(unlock(ServiceKind::RealDebrid).error(), Failure(error_of(ErrorKind::SignIn)));
    EXPECT_EQ(standin->count(unrestrict_route), 3U);
}

TEST_F(UnlockTest, AHostTheServiceDoesNotTakeGivesNoLinkAndNoFailure) {
    standin->queue(unrestrict_route, StandinAnswer::json(R"({"error":"hoster_unsupported","error_code":16})", 503));
    EXPECT_EQ(unlock(ServiceKind::RealDebrid), UnlockOutcome(std::nullopt));
    standin->queue(ad_unlock_route,
                   StandinAnswer::json(R"({"status":"error","error":{"code":"LINK_NOT_SUPPORTED","message":"no"}})"));
    EXPECT_EQ(unlock(ServiceKind::AllDebrid), UnlockOutcome(std::nullopt));
}

TEST_F(UnlockTest, MegaDebridsLinkIsTakenOutOfItsQuotesAndBlanks) {
    standin->queue(md_route, StandinAnswer::json(R"({"response_code":"ok","debridLink":"  \"https://dl.md.test/f\" "})"));
    const UnlockedLink unlocked = link_of(unlock(ServiceKind::MegaDebrid));
    EXPECT_EQ(unlocked.url.text(), "https://dl.md.test/f");
    EXPECT_EQ(unlocked.file_name, std::nullopt);
    EXPECT_EQ(standin->requests_to(md_route)[0].form, (TextPairs{{"token", "tok"}, {"link", link}}));
}

TEST_F(UnlockTest, PremiumizeGivesItsOneFileNamedByThePathsLastPart) {
    const std::string one = R"({"path":"a/b/c.bin","link":"https://dl.pm.test/c","size":0})";
    standin->queue(pm_route, StandinAnswer::json(R"({"status":"success","content":[)" + one + "]}"));
    const UnlockedLink unlocked = link_of(unlock(ServiceKind::Premiumize));
    EXPECT_EQ(unlocked.file_name, std::optional<std::string>("c.bin"));
    EXPECT_EQ(unlocked.size, std::nullopt);
    EXPECT_EQ(standin->requests_to(pm_route)[0].form, (TextPairs{{"src", link}}));

    standin->queue(pm_route, StandinAnswer::json(R"({"status":"success","content":[{"path":"   ","link":"https://dl.pm.test/c","size":9}]})"));
    EXPECT_EQ(link_of(unlock(ServiceKind::Premiumize)).file_name, std::nullopt);
    for (const std::string& listed : {std::string(), one + "," + one}) {
        standin->queue(pm_route, StandinAnswer::json(R"({"status":"success","content":[)" + listed + "]}"));
        EXPECT_EQ(unlock(ServiceKind::Premiumize).error(), failure("the service gave no file for this link"));
    }
}

struct DelayedCase {
    int time_left;
    std::string shown;
    std::chrono::seconds wait;
};

void PrintTo(const DelayedCase& wanted, std::ostream* out) { *out << wanted.time_left; }

class AllDebridDelayTest : public UnlockTest, public ::testing::WithParamInterface<DelayedCase> {};

TEST_P(AllDebridDelayTest, ADelayedLinkIsAskedAgainAfterAQuarterOfItsTimeLeft) {
    standin->queue(ad_unlock_route, StandinAnswer::json(ad(R"({"link":"","filename":"ad.bin","filesize":1234,"delayed":77})")));
    standin->queue(ad_delayed_route, StandinAnswer::json(delayed(1, GetParam().time_left)));
    standin->queue(ad_delayed_route, StandinAnswer::json(delayed(2, 0, R"(,"link":"https://dl.ad.test/ready")")));
    auto unlocking = unlock_with(ServiceKind::AllDebrid);
    ASSERT_TRUE(clock->wait_for_parked_until(clock->now() + GetParam().wait));
    clock->advance(GetParam().wait - 1s);
    EXPECT_EQ(standin->count(ad_delayed_route), 1U);
    clock->advance(1s);
    const UnlockedLink unlocked = link_of(unlocking.get());
    EXPECT_EQ(unlocked.url.text(), "https://dl.ad.test/ready");
    EXPECT_EQ(unlocked.file_name, std::optional<std::string>("ad.bin"));
    EXPECT_EQ(unlocked.size, std::optional<std::uint64_t>(1234));
    EXPECT_EQ(standin->requests_to(ad_delayed_route)[0].form, (TextPairs{{"id", "77"}}));
    ASSERT_EQ(reported().size(), 1U);
    EXPECT_EQ(reported()[0].first, "AllDebrid is preparing the link (about " + GetParam().shown + " s)");
    EXPECT_EQ(reported()[0].second, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(TimeLeft, AllDebridDelayTest,
                         ::testing::Values(DelayedCase{60, "60", 15s}, DelayedCase{8, "8", 5s},
                                           DelayedCase{-3, "0", 5s}));

TEST_F(UnlockTest, ADelayedLinkEndsGoneNotReadyInTimeOrWithoutALink) {
    const auto first = StandinAnswer::json(ad(R"({"link":"","filesize":1,"delayed":-4})"));
    standin->queue(ad_unlock_route, first);
    standin->queue(ad_delayed_route, StandinAnswer::json(delayed(3, 0)));
    EXPECT_EQ(unlock(ServiceKind::AllDebrid).error(), Failure(error_of(ErrorKind::FileUnavailable)));
    EXPECT_EQ(standin->requests_to(ad_delayed_route)[0].form, (TextPairs{{"id", "-4"}}));

    standin->queue(ad_unlock_route, first);
    standin->queue(ad_delayed_route, StandinAnswer::json(delayed(2, 0)));
    EXPECT_EQ(unlock(ServiceKind::AllDebrid).error(), failure("the service gave no file for this link"));

    standin->queue(ad_unlock_route, first);
    standin->fallback(ad_delayed_route, StandinAnswer::json(delayed(1, 400)));
    auto unlocking = unlock_with(ServiceKind::AllDebrid);
    for (int wait = 0; wait < 6; ++wait) advance_after_wait_of(100s);
    EXPECT_EQ(unlocking.get().error(), Failure(error_of(ErrorKind::ServiceDown)));
    EXPECT_EQ(standin->count(ad_delayed_route), 2U + 7U);
}

TEST_F(UnlockTest, TorBoxFetchesFirstReportingEachNewStateOnce) {
    standin->queue(tb_create_route, StandinAnswer::json(tb(R"({"webdownload_id":5,"hash":"h"})")));
    standin->queue(tb_list_route, StandinAnswer::json(tb_item("", 0, false)));
    standin->queue(tb_list_route, StandinAnswer::json(tb_item("metaDL", 0.47, false)));
    standin->queue(tb_list_route, StandinAnswer::json(tb_item("metaDL", 0.47, false)));
    standin->queue(tb_list_route, StandinAnswer::json(tb_item(
        "completed", 1, true, R"([{"id":9,"name":"dir/full name.bin","short_name":" ","size":4096}])")));
    standin->queue(tb_link_route, StandinAnswer::json(tb(R"("https://dl.tb.test/f?token=x")")));
    auto unlocking = unlock_with(ServiceKind::TorBox);
    for (int wait = 0; wait < 3; ++wait) advance_after_wait_of(5s);
    const UnlockedLink unlocked = link_of(unlocking.get());
    EXPECT_EQ(unlocked.url.text(), "https://dl.tb.test/f?token=x");
    EXPECT_EQ(unlocked.file_name, std::optional<std::string>("full name.bin"));
    EXPECT_EQ(unlocked.size, std::optional<std::uint64_t>(4096));

    const auto shown = reported();
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].first, "TorBox is fetching the file: queued, 0%");
    EXPECT_EQ(shown[1].first, "TorBox is fetching the file: metadl, 40%");
    EXPECT_FLOAT_EQ(shown[1].second.value_or(0), 0.47F);

    EXPECT_EQ(standin->requests_to(tb_create_route)[0].form, (TextPairs{{"link", link}}));
    const auto listed = standin->requests_to(tb_list_route);
    EXPECT_EQ(listed[0].query, (TextPairs{{"id", "5"}, {"bypass_cache", "true"}}));
    EXPECT_EQ(listed[0].authorization, "Bearer tok");
    const auto asked = standin->requests_to(tb_link_route);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].query, (TextPairs{{"token", "tok"}, {"web_id", "5"}, {"file_id", "9"}, {"redirect", "false"}}));
    EXPECT_EQ(asked[0].authorization, "");
}

TEST_F(UnlockTest, TorBoxWithoutOneFileOrAReadableLinkFails) {
    const auto created = StandinAnswer::json(tb(R"({"webdownload_id":5})"));
    const std::string file = R"({"id":1,"name":"a","short_name":"a","size":1})";
    standin->queue(tb_create_route, created);
    standin->queue(tb_list_route, StandinAnswer::json(tb_item("completed", 1, true, "[" + file + "," + file + "]")));
    EXPECT_EQ(unlock(ServiceKind::TorBox).error(), failure("the service gave no file for this link"));

    standin->queue(tb_create_route, created);
    standin->queue(tb_list_route, StandinAnswer::json(tb_item("completed", 1, true, "[" + file + "]")));
    standin->queue(tb_link_route, StandinAnswer::json(tb("12")));
    EXPECT_EQ(unlock(ServiceKind::TorBox).error(), failure("the service gave a link Harvel can't read"));

    standin->queue(tb_create_route, created);
    standin->queue(tb_list_route, StandinAnswer::json(tb("[]")));
    EXPECT_EQ(unlock(ServiceKind::TorBox).error(), Failure(error_of(ErrorKind::FileUnavailable)));

    standin->queue(tb_create_route, StandinAnswer::json(tb(R"({"webdownload_id":"5"})")));
    EXPECT_EQ(unlock(ServiceKind::TorBox).error(), Failure(error_of(ErrorKind::ServiceDown)));
}

struct SchemeCase {
    ServiceKind kind;
    std::string failure_text;
};

void PrintTo(const SchemeCase& wanted, std::ostream* out) { *out << model::service_display_name(wanted.kind); }

class DirectSchemeTest : public UnlockTest, public ::testing::WithParamInterface<SchemeCase> {
  protected:
    void answer_with(const std::string& direct) {
        switch (GetParam().kind) {
            case ServiceKind::RealDebrid:
                standin->queue(unrestrict_route, StandinAnswer::json(R"({"filesize":1,"chunks":1,"download":")" + direct + R"("})"));
                break;
            case ServiceKind::MegaDebrid:
                standin->queue(md_route, StandinAnswer::json(R"({"response_code":"ok","debridLink":")" + direct + R"("})"));
                break;
            case ServiceKind::Premiumize:
                standin->queue(pm_route, StandinAnswer::json(R"({"status":"success","content":[{"path":"p","link":")" +
                                                             direct + R"(","size":1}]})"));
                break;
            case ServiceKind::AllDebrid:
                standin->queue(ad_unlock_route, StandinAnswer::json(ad(R"({"link":")" + direct + R"(","filesize":1})")));
                break;
            case ServiceKind::TorBox:
                standin->queue(tb_create_route, StandinAnswer::json(tb(R"({"webdownload_id":5})")));
                standin->queue(tb_list_route, StandinAnswer::json(tb_item(
                    "completed", 1, true, R"([{"id":1,"name":"a","short_name":"a","size":1}])")));
                standin->queue(tb_link_route, StandinAnswer::json(tb("\"" + direct + "\"")));
                break;
        }
    }
};

TEST_P(DirectSchemeTest, ADirectLinkThatIsNotHttpIsRefused) {
    for (const char* direct : {"ftp://dl.test/f", "file:///etc/passwd", "data:,x"}) {
        answer_with(direct);
        EXPECT_EQ(unlock(GetParam().kind).error(), failure(GetParam().failure_text)) << direct;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Services, DirectSchemeTest,
    ::testing::Values(SchemeCase{ServiceKind::RealDebrid, "the service gave no file for this link"},
                      SchemeCase{ServiceKind::MegaDebrid, "the service gave no file for this link"},
                      SchemeCase{ServiceKind::Premiumize, "the service gave no file for this link"},
                      SchemeCase{ServiceKind::AllDebrid, "the service gave no file for this link"},
                      SchemeCase{ServiceKind::TorBox, "the service gave a link Harvel can't read"}));

// A file host's login is that host's alone: whatever the service answers,
// no request it receives holds the user name or the password.
TEST_F(UnlockTest, AFileHostsLoginNeverReachesTheService) {
    const std::string user = "hostuser-3e";
    const std::string password = "hostpass-71c9";
    const std::string with_login = "https://" + user + ":" + password + "@files.host.test/f/abc";
    for (const ServiceKind kind : {ServiceKind::RealDebrid, ServiceKind::MegaDebrid, ServiceKind::Premiumize,
                                   ServiceKind::AllDebrid, ServiceKind::TorBox}) {
        SCOPED_TRACE(std::string(model::service_display_name(kind)));
        (void)unlock(kind, token_credential("tok"), with_login);
    }
    const auto sent = standin->requests();
    ASSERT_GE(sent.size(), 5U);
    for (const auto& request : sent) {
        std::string seen = request.route + " " + request.path + " " + request.body + " " + request.authorization;
        for (const auto& [name, value] : request.query) seen += " " + name + "=" + value;
        for (const auto& [name, value] : request.form) seen += " " + name + "=" + value;
        EXPECT_EQ(seen.find(user), std::string::npos) << seen;
        EXPECT_EQ(seen.find(password), std::string::npos) << seen;
    }
    const auto torbox = standin->requests_to(tb_create_route);
    ASSERT_EQ(torbox.size(), 1U);
    EXPECT_EQ(torbox[0].form, (TextPairs{{"link", link}}));
}

TEST_F(UnlockTest, AStopThatComesFirstIsCancelledWithoutARequest) {
    standin->fallback(unrestrict_route, StandinAnswer::json(R"({"filesize":1,"chunks":1,"download":"https://x.test/"})"));
    stop.cancel();
    EXPECT_EQ(unlock(ServiceKind::RealDebrid).error(), failure("cancelled"));
    EXPECT_TRUE(standin->requests().empty());
}

TEST_F(UnlockTest, AStopDuringTheDelayedWaitEndsItAtOnce) {
    standin->queue(ad_unlock_route, StandinAnswer::json(ad(R"({"link":"","filesize":1,"delayed":1})")));
    standin->fallback(ad_delayed_route, StandinAnswer::json(delayed(1, 60)));
    auto unlocking = unlock_with(ServiceKind::AllDebrid);
    ASSERT_TRUE(clock->wait_for_parked_until(clock->now() + 15s));
    stop.cancel();
    EXPECT_EQ(unlocking.get().error(), failure("cancelled"));
    EXPECT_EQ(standin->count(ad_delayed_route), 1U);
}

TEST_F(UnlockTest, TheLogSentenceNamesTheServiceFileSizeAndHostOnly) {
    const AccountUnlocker torbox(client(ServiceKind::TorBox, token_credential("tok")));
    EXPECT_EQ(torbox.name(), "TorBox");
    engine::FirstRequestHint hint{.url = constant_url("https://dl.tb.test/f?token=secret"),
                                  .headers = {},
                                  .suggested_name = std::nullopt,
                                  .connection_limit = std::nullopt,
                                  .size = std::nullopt};
    EXPECT_EQ(torbox.describe(hint), "Unlocked through TorBox: ? (size unknown), from dl.tb.test");
    hint.suggested_name = "f.bin";
    hint.size = 512;
    EXPECT_EQ(torbox.describe(hint), "Unlocked through TorBox: f.bin (512 bytes), from dl.tb.test");
}

TEST(UnlockSiteError, WaitsAreSetForTheFailuresWorthAnotherTry) {
    DebridError paused = error_of(ErrorKind::TooManyRequests);
    paused.wait = std::chrono::milliseconds(1500);
    const std::vector<std::pair<DebridError, std::optional<std::chrono::seconds>>> cases{
        {paused, 2s},
        {error_of(ErrorKind::TooManyRequests), 60s},
        {error_of(ErrorKind::HostDown), 60s},
        {error_of(ErrorKind::TooManyActive), 60s},
        {error_of(ErrorKind::FileUnavailable), std::nullopt},
        {error_of(ErrorKind::SignIn), std::nullopt},
    };
    for (const auto& [error, wait] : cases) {
        const engine::SiteError site = unlock_site_error(ServiceKind::AllDebrid, error);
        EXPECT_EQ(site.retry_wait(), wait) << error.debug_text();
        const auto& service = std::get<engine::SiteError::Service>(site.reason);
        EXPECT_EQ(service.service, "AllDebrid");
        EXPECT_EQ(service.fault, error);
    }
}

}  // namespace
}  // namespace harvel::debrid::test
