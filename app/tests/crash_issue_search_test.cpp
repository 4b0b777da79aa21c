// The issue search against the loopback server standing in for the code
// host: the query it sends, the answers it keeps or drops, and a host that
// never answers; and the report job without a code host.

#include "app/crashui/issue_search.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/crashui/report_job.h"
#include "engine/async/runtime.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

using harvel::testing::Body;
using harvel::testing::HttpServer;
using harvel::testing::RouteOptions;

std::string item(int number, std::string_view state) {
    const std::string n = std::to_string(number);
    return R"({"number":)" + n + R"(,"title":"crash )" + n + R"(","html_url":"https://host/i/)" + n +
           R"(","state":")" + std::string(state) + R"(","labels":[]})";
}

class IssueSearchTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp, and GoogleTest then skips the test's body, so the tests
    // can use server and runtime without checking them.
    void SetUp() override {
        auto started = HttpServer::start();
        ASSERT_TRUE(started);
        server = std::move(*started);
        auto made = engine::Runtime::start(1, "search test");
        ASSERT_TRUE(made) << made.error();
        runtime = std::move(*made);
    }

    // The prefix becomes part of the API's base address, so one server can hold many answers side
    // by side: "/q" makes the search ask for "/q/search/issues". The web address lies under
    // .invalid, a domain reserved so that it never resolves.
    CodeHost host(std::string_view prefix) const {
        return CodeHost{server->url(prefix), "https://web.invalid", "harvel-tests/harvel"};
    }

    // Runs one search to its end on the calling thread, with a new client each time because the
    // search takes the client over. No value stands for an answer without issues as well as for a
    // failed request, so a test can't tell the two apart by the result.
    std::optional<Found> search(std::string_view prefix, std::string signature, IssueSearchLimits limits = {}) {
        auto client = crash_report_client();
        EXPECT_TRUE(client) << client.error();
        return runtime->block_on(crash_issue_search(std::move(signature), std::move(*client), host(prefix), limits));
    }

    // Members are destroyed in reverse order, so the runtime goes before the server that its
    // requests talk to.
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(IssueSearchTest, SendsTheSignatureFormEncodedInsideTheQuotedPhrase) {
    server->put("/q/search/issues", Body::bytes(R"({"items":[]})"));
    // The signature holds what encoding could get wrong: blanks become +, colons %3A, the two
    // UTF-8 bytes C3 A9 become %C3%A9 and the inner quotes %22. That is why the phrase ends in two
    // %22 in a row, the second one closing the phrase itself.
    EXPECT_EQ(search("/q", "crash in a::b \xC3\xA9 \"x\""), std::nullopt);
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& head = requests[0].head;
    EXPECT_EQ(head.target,
              "/q/search/issues?q=repo%3Aharvel-tests%2Fharvel+is%3Aissue+in%3Abody+%22crash+in+a%3A%3Ab+%C3%A9+"
              "%22x%22%22&sort=updated&per_page=5");
    EXPECT_EQ(head.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(head.header("User-Agent"), "Harvel crash reporter");
}

TEST_F(IssueSearchTest, KeepsTheFirstOpenIssueOfAnAnswerThatDecodes) {
    struct Case {
        std::string name;
        std::string body;
        std::optional<std::uint64_t> found;
    };
    // The first open issue wins, and without one the first of the list does: 5 for "all-closed".
    // States and keys are compared with their case, so "Open" is not open and "Items" is not
    // items. Unknown keys do no harm, but one entry that doesn't decode voids the whole answer,
    // even with a good one before it, as "no-html-url" shows.
    const Case cases[] = {
        {"empty", R"({"total_count":0,"items":[]})", std::nullopt},
        {"all-closed", "{\"items\":[" + item(5, "closed") + "," + item(4, "closed") + "]}", 5},
        {"open-third", "{\"items\":[" + item(1, "closed") + "," + item(2, "closed") + "," + item(3, "open") + "]}", 3},
        {"two-open", "{\"items\":[" + item(7, "open") + "," + item(8, "open") + "]}", 7},
        {"capital-state", "{\"items\":[" + item(1, "closed") + "," + item(2, "Open") + "]}", 1},
        {"extra-keys", "{\"total_count\":1,\"incomplete_results\":false,\"items\":[" + item(9, "open") + "]}", 9},
        {"no-html-url",
         "{\"items\":[" + item(1, "open") + R"(,{"number":2,"title":"t","state":"open"}]})", std::nullopt},
        {"items-twice", "{\"items\":[" + item(1, "open") + "],\"items\":[]}", std::nullopt},
        {"capital-items", "{\"Items\":[" + item(1, "open") + "]}", std::nullopt},
        {"negative-number", R"({"items":[{"number":-1,"title":"t","html_url":"u","state":"open"}]})", std::nullopt},
        {"fractional-number", R"({"items":[{"number":1.5,"title":"t","html_url":"u","state":"open"}]})",
         std::nullopt},
        {"number-as-title", R"({"items":[{"number":1,"title":2,"html_url":"u","state":"open"}]})", std::nullopt},
        {"not-json", "<html>rate limited</html>", std::nullopt},
    };
    for (const Case& c : cases) {
        server->put("/" + c.name + "/search/issues", Body::bytes(c.body));
        const auto found = search("/" + c.name, "crash in f");
        EXPECT_EQ(found ? std::optional(found->number) : std::nullopt, c.found) << c.name;
    }
    // The route put up by the loop is still there. This checks the other members of the result
    // too, which the loop leaves out.
    const auto whole = search("/open-third", "crash in f");
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, (Found{3, "crash 3", "https://host/i/3", "open"}));
}

TEST_F(IssueSearchTest, AnErrorStatusAnOversizedBodyOrNoAnswerInTimeGiveNone) {
    // A body that would give issue 1 under a good status, so that none can only be the work of the
    // status, the size or the delay.
    const std::string good = "{\"items\":[" + item(1, "open") + "]}";
    for (const int status : {403, 422, 500}) {
        const std::string path = "/status" + std::to_string(status);
        server->put(path + "/search/issues", Body::bytes(good));
        server->set_route(path + "/search/issues", RouteOptions{.status = status});
        EXPECT_EQ(search(path, "crash in f"), std::nullopt) << status;
    }
    // A valid answer padded past 8 MiB, and the same just within it.
    const IssueSearchLimits limits;
    // The pad is sized from good, whose two closing characters are replaced by nine that open the
    // pad and two that close it. The sum is 10 bytes over max_body.
    const std::string over = "{\"items\":[" + item(1, "open") + "],\"pad\":\"" +
                             std::string(limits.max_body - good.size() + 1, 'x') + "\"}";
    server->put("/over/search/issues", Body::bytes(over));
    EXPECT_EQ(search("/over", "crash in f"), std::nullopt);
    // The cut falls inside the run of x, and the two characters added back close the string and
    // the object. The result is valid JSON of max_body bytes exactly, which proves that the limit
    // itself is still allowed.
    const std::string within = over.substr(0, limits.max_body - 2) + "\"}";
    ASSERT_EQ(within.size(), limits.max_body);
    server->put("/within/search/issues", Body::bytes(within));
    EXPECT_TRUE(search("/within", "crash in f"));

    server->put("/stall/search/issues", Body::bytes(good));
    // The server holds back the head of its answer, so the client's own deadline of 1.5 s has to
    // end the wait; the good body shows that nothing else is wrong.
    server->set_route("/stall/search/issues", RouteOptions{.stall_head = harvel::testing::kUntilClientGivesUp});
    EXPECT_EQ(search("/stall", "crash in f", IssueSearchLimits{.deadline = std::chrono::milliseconds(1500)}),
              std::nullopt);
}

TEST(ReportJobTest, WithoutACodeHostTheReportIsWrittenAndNothingIsSearched) {
    const harvel::testing::TempFolder folder;
    SharedReportState shared;
    crash::MonitorRecords records;
    records.session = crash::Session{.version = "0.5.3", .commit = "c", .install = "", .os = "Linux",
                                     .os_version = "12", .arch = "x86_64", .language = "system", .dark = false,
                                     .pid = 1, .exe = "/bin/harvel", .started = 0, .renderer = "", .socket_note = ""};
    // The case has no dump either, so the report has to come from the records alone. The snapshot
    // below is taken after the job has returned.
    crash_report_job(CrashCase{records, folder.path(), std::nullopt, crash::CrashReason::Crash}, shared,
                     ReportJobSettings{.host = std::nullopt, .search = {}});
    const CrashReportState state = shared.snapshot();
    ASSERT_TRUE(state.report);
    EXPECT_TRUE(std::filesystem::exists(state.report->report_path));
    EXPECT_EQ(state.report->report_path.parent_path(), folder.path() / "crashes");
    EXPECT_FALSE(state.searching);
    EXPECT_FALSE(state.issue);
}

}  // namespace
}  // namespace harvel::app
