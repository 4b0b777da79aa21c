// Real-Debrid's failed answers classified, and its records read, as
// (status, body, Retry-After) rows in the shapes its API answers with.

#include <gtest/gtest.h>

#include "debrid/services/realdebrid/records.h"
#include "debrid/tests/outcome_rig.h"

namespace {

using namespace harvel::debrid;
using namespace harvel::debrid::realdebrid;
using rig::Expected;

struct CheckCase {
    std::uint16_t status;
    std::string body;
    RetryWait wait;
    Failure expected;
};

TEST(debrid_realdebrid, FailedAnswersAreClassifiedByCodeThenStatus) {
    const auto thirty = std::chrono::seconds(30);
    const CheckCase cases[] = {
        {401, "", {}, error_of(ErrorKind::SignIn)},
        {403, "<html><body>Forbidden</body></html>", {}, error_of(ErrorKind::AccountBlocked)},
        {503, R"({"error":"hoster_unavailable"})", {}, error_of(ErrorKind::FileUnavailable)},
        {502, "<html>Bad Gateway</html>", {}, error_of(ErrorKind::ServiceDown)},
        {500, "", {}, error_of(ErrorKind::ServiceDown)},
        {429, "", thirty, rig::waited(thirty)},
        {404, "", {}, other_error("HTTP 404")},
        {404, R"({"error":"unknown_ressource"})", {}, other_error("unknown_ressource")},
        // The code decides over the status.
        {401, R"({"error":"file_unavailable","error_code":24})", {}, error_of(ErrorKind::FileUnavailable)},
        {500, R"({"error":"bad_token","error_code":8})", {}, error_of(ErrorKind::SignIn)},
        {200, R"({"error_code":16})", {}, NotSupported{}},
        {503, R"({"error":"hoster_unsupported","error_code":16})", {}, NotSupported{}},
        {429, R"({"error":"too_many_requests","error_code":34})", thirty, rig::waited(thirty)},
        {429, R"({"error_code":5})", thirty, rig::waited(thirty)},
        {429, R"({"error_code":5})", {}, too_many_requests({})},
        {400, R"({"error_code":-1})", {}, error_of(ErrorKind::ServiceDown)},
        {400, R"({"error_code":9})", {}, error_of(ErrorKind::AccountBlocked)},
        {400, R"({"error_code":14})", {}, error_of(ErrorKind::AccountBlocked)},
        {400, R"({"error_code":15})", {}, error_of(ErrorKind::AccountBlocked)},
        {400, R"({"error_code":17})", {}, error_of(ErrorKind::HostDown)},
        {400, R"({"error_code":18})", {}, error_of(ErrorKind::LimitReached)},
        {400, R"({"error_code":19})", {}, error_of(ErrorKind::HostDown)},
        {400, R"({"error_code":20})", {}, error_of(ErrorKind::NotPremium)},
        {400, R"({"error_code":21})", {}, error_of(ErrorKind::TooManyActive)},
        {400, R"({"error_code":22})", {}, error_of(ErrorKind::IpRefused)},
        {400, R"({"error_code":23})", {}, error_of(ErrorKind::LimitReached)},
        {400, R"({"error_code":25})", {}, error_of(ErrorKind::ServiceDown)},
        {400, R"({"error_code":28})", {}, error_of(ErrorKind::FileRefused)},
        {400, R"({"error_code":35})", {}, error_of(ErrorKind::FileRefused)},
        {400, R"({"error_code":36})", {}, error_of(ErrorKind::LimitReached)},
        // A code outside the table falls back to the words, then the status,
        // even where the status alone would have mapped.
        {404, R"({"error":"","error_code":7})", {}, other_error("HTTP 404")},
        {404, R"({"error":"action_already_done","error_code":7})", {}, other_error("action_already_done")},
        {401, R"({"error_code":7})", {}, other_error("HTTP 401")},
        // An error body that does not read is an empty one.
        {401, R"({"error":"bad_token","error_code":"8"})", {}, error_of(ErrorKind::SignIn)},
        {418, R"({"error":null,"error_code":8})", {}, other_error("HTTP 418")},
        {404, R"({"error":"a"}{"error":"b"})", {}, other_error("HTTP 404")},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        const Failure got = realdebrid_answer_check(c.status, c.body, c.wait);
        EXPECT_EQ(rig::shown(got), rig::shown(c.expected));
        EXPECT_EQ(got, c.expected);
    }
}

template <class T>
struct ReadCase {
    std::string body;
    Expected<T> expected;
};

template <class T>
void run(std::span<const ReadCase<T>> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        rig::expect_outcome(realdebrid_answer<T>(200, c.body, {}), c.expected);
    }
}

TEST(debrid_realdebrid, RecordsReadByTheirTables) {
    const ReadCase<User> users[] = {
        {R"({"username":"u","type":"premium","premium":86400})",
         {[](const User& u) { EXPECT_EQ(u.premium, 86400); }}},
        {R"({"username":"u","type":"free"})", {[](const User& u) { EXPECT_EQ(u.premium, 0); }}},
        {R"({"username":"u"})", {rig::unreadable}},
        {R"({"username":"u","type":"premium","premium":"5"})", {rig::unreadable}},
    };
    run<User>(users);
    const ReadCase<Unrestricted> links[] = {
        {R"({})",
         {[](const Unrestricted& u) {
             EXPECT_FALSE(u.filename);
             EXPECT_EQ(u.filesize, 0);
             EXPECT_EQ(u.chunks, 0);
             EXPECT_FALSE(u.download);
         }}},
        {R"({"filename":"a.bin","filesize":5,"chunks":4,"download":"https://x.example/a.bin","host":"x"})",
         {[](const Unrestricted& u) {
             EXPECT_EQ(u.filename, "a.bin");
             EXPECT_EQ(u.download, "https://x.example/a.bin");
         }}},
        {R"({"filesize":null})", {rig::unreadable}},
        {R"({"download":null})", {[](const Unrestricted& u) { EXPECT_FALSE(u.download); }}},
    };
    run<Unrestricted>(links);
    const ReadCase<DeviceCode> codes[] = {
        {R"({"device_code":"d","user_code":"U","interval":5,"expires_in":600,"verification_url":"https://real-debrid.com/device"})",
         {[](const DeviceCode& d) { EXPECT_EQ(d.interval, 5u); }}},
        {R"({"device_code":"d","user_code":"U","interval":5.0,"expires_in":600,"verification_url":"v"})", {rig::unreadable}},
        {R"({"device_code":"d","user_code":"U","interval":"5","expires_in":600,"verification_url":"v"})", {rig::unreadable}},
    };
    run<DeviceCode>(codes);
    const ReadCase<RdInfo> infos[] = {
        {R"({})",
         {[](const RdInfo& i) {
             EXPECT_EQ(i.status, "");
             EXPECT_EQ(i.progress, 0.0);
             EXPECT_TRUE(i.files.empty());
         }}},
        {R"({"status":"downloaded","progress":37,"files":[{"id":1,"path":"/a.mkv","bytes":9,"selected":1}],"links":["https://l"]})",
         {[](const RdInfo& i) {
             EXPECT_EQ(i.progress, 37.0);
             ASSERT_EQ(i.files.size(), 1u);
             EXPECT_EQ(i.files[0].path, "/a.mkv");
             EXPECT_EQ(i.files[0].selected, 1);
             EXPECT_EQ(i.links, std::vector<std::string>{"https://l"});
         }}},
        {R"({"links":null})", {rig::unreadable}},
        {R"({"files":[{"bytes":-1}]})", {rig::unreadable}},
        {R"({"files":[{"selected":true}]})", {rig::unreadable}},
    };
    run<RdInfo>(infos);
    const ReadCase<Added> added[] = {
        {R"({"id":"ABC","uri":"https://x"})", {[](const Added& a) { EXPECT_EQ(a.id, "ABC"); }}},
        {R"({})", {rig::unreadable}},
        {R"({"id":123})", {rig::unreadable}},
    };
    run<Added>(added);
    const ReadCase<std::vector<std::string>> domains[] = {
        {R"(["a.example","b.example"])",
         {[](const std::vector<std::string>& d) { EXPECT_EQ(d.size(), 2u); }}},
        {R"({"a":1})", {rig::unreadable}},
    };
    run<std::vector<std::string>>(domains);
}

TEST(debrid_realdebrid, AFailedStatusNeverReadsTheRecord) {
    rig::expect_outcome(realdebrid_answer<Added>(401, R"({"id":"ABC"})", {}), Expected<Added>(ErrorKind::SignIn));
    rig::expect_outcome(realdebrid_answer<Added>(201, R"({"id":"ABC"})", {}),
                        Expected<Added>([](const Added& a) { EXPECT_EQ(a.id, "ABC"); }));
}

TEST(debrid_realdebrid, BasesEndSoRelativePathsJoinOntoThem) {
    const Bases bases = realdebrid_bases();
    EXPECT_EQ(bases.rest.scheme(), "https");
    EXPECT_TRUE(bases.rest.path().ends_with("/rest/1.0/"));
    EXPECT_TRUE(bases.oauth.path().ends_with("/oauth/v2/"));
    EXPECT_EQ(bases.rest.host(), bases.oauth.host());
    EXPECT_EQ(service_url(bases.oauth, "device/code").path(), "/oauth/v2/device/code");
}

}  // namespace
