// Whether an address still serves the expected file with ranges, asked of
// the loopback server: ranged and unranged answers, a size that changed, a
// redirect, a POST probe and a probe cancelled before it starts.
#include "engine/transfer/range_probe.h"

#include <gtest/gtest.h>

#include "engine/download.h"
#include "engine/tests/rig/link_resolver.h"
#include "engine/tests/rig/request_step.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::RouteOptions;

// Both routes serve this many bytes, so a one-byte range answer passes when the total it states is
// 1000, not when one byte arrives.
constexpr std::uint64_t file_size = 1000;

// gtest builds the fixture anew for each test, so request records and the log start empty there.
// Within one test they add up over repeated probes, and the loops below count on that.
class RangeProbe : public ::testing::Test {
protected:
    RangeProbe() {
        // Two bodies of one size: a probe led from /file.bin to /form still finds the expected
        // size, so the tests tell the routes apart by address.
        server->put("/file.bin", Body::generated(7, file_size));
        server->put("/form", Body::generated(8, file_size));
    }

    // Runs one probe to its end and hands back its result, or nothing when the address does not
    // pass. With the defaults it has no body, is not cancelled and has no resolver to ask.
    std::optional<ProbeResult> probe(const std::string& target, std::uint64_t expected,
                                     std::optional<std::vector<std::uint8_t>> body = {},
                                     CancellationToken cancel = {},
                                     std::shared_ptr<LinkResolver> resolver = nullptr) {
        // The caller's headers carry a range of their own in lower case. It must neither reach the
        // server beside the probe's range nor come back in the result, while X-Kept must do both.
        HeaderMap headers{{"X-Kept", "yes"}, {"range", "bytes=5-9"}};
        return run_on_strand(runtime, probe_range(std::move(body), expected, std::move(resolver),
                                                  client, url_of(server->url(target)), headers,
                                                  cancel, shared, true));
    }

    // Copies the texts out while holding the lock that guards the progress, so the comparison in a
    // test works on its own strings.
    std::vector<std::string> log() const {
        std::lock_guard lock(shared->progress_mutex);
        std::vector<std::string> lines;
        for (const auto& line : shared->progress.log) lines.push_back(line.text);
        return lines;
    }

    // Members are destroyed in reverse order, so the server outlives the runtime, the client and
    // the shared state that the probes use.
    std::unique_ptr<harvel::testing::HttpServer> server = start_server();
    Runtime runtime;
    std::shared_ptr<ServerInfo> record = std::make_shared<ServerInfo>();
    // Must stay below the record: members are initialised in the order they are declared, and the
    // client is given the record here.
    PlainClient client{step_client(), record};
    std::shared_ptr<DownloadShared> shared =
        std::make_shared<DownloadShared>(url_of("http://127.0.0.1/file.bin"));
};

TEST_F(RangeProbe, AcceptsOnlyAPartialAnswerOfTheExpectedSize) {
    struct Case {
        std::string target;
        std::uint64_t expected;
        bool passes;
    };
    const Case cases[] = {
        {"/file.bin", file_size, true},
        {"/file.bin", file_size - 1, false},       // the file changed size
        {"/file.bin?ranges=0", file_size, false},  // 200 with the whole file
        {"/file.bin?status=404", file_size, false},
    };
    for (const Case& c : cases) {
        // With 999 expected, the server still states 1000 and the probe gives nothing; with
        // ranges=0 the size would match, but the answer is not a partial one.
        auto result = probe(c.target, c.expected);
        EXPECT_EQ(result.has_value(), c.passes) << c.target << " " << c.expected;
        if (!result) continue;
        EXPECT_EQ(result->url.text(), server->url(c.target));
        // Names in a HeaderMap match without regard to case, so this would also find the caller's
        // lower-case range.
        EXPECT_FALSE(result->headers.contains("Range"));
        EXPECT_EQ(result->headers.at("X-Kept"), "yes");
    }
    // Covers the failed probes too: all four cases asked for the first byte alone, and the
    // caller's bytes=5-9 was never sent.
    for (const auto& request : server->requests())
        EXPECT_EQ(request.head.header("Range"), "bytes=0-0") << request.head.target;
    // The probe's connection reached the download's server record.
    record->note_answer(ResponseHead{.headers = {}, .url = url_of("http://127.0.0.1/"), .remote_ip = "127.0.0.1"});
    EXPECT_TRUE(record->snapshot()->rtt.has_value());
}

// The result holds the address that answered in the end, not the one asked first, so a later
// request can go straight there.
TEST_F(RangeProbe, ResultCarriesTheFinalAddressOfARedirect) {
    auto result = probe("/file.bin?redirect=1&redirect_to=/form", file_size);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->url.text(), server->url("/form"));
}

TEST_F(RangeProbe, WithABodyProbesByPost) {
    const std::vector<std::uint8_t> form{'a', '=', '1'};
    EXPECT_TRUE(probe("/form", file_size, form).has_value());
    const auto records = server->requests();
    // One record shows that no GET went ahead of the POST; the assertion also guards the indexing
    // below.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].head.method, "POST");
    EXPECT_EQ(records[0].head.header("Range"), "bytes=0-0");
    EXPECT_EQ(records[0].body_size, form.size());
}

TEST_F(RangeProbe, CancelledProbeIsNothingWithoutARequest) {
    CancellationToken cancel;
    cancel.cancel();
    EXPECT_FALSE(probe("/file.bin", file_size, {}, cancel).has_value());
    EXPECT_TRUE(server->requests().empty());
}

// The given address answers 410 and would fail by itself, so a result here can come only from the
// hint.
TEST_F(RangeProbe, AResolversHintIsWhereTheProbeAsks) {
    // The address the download knew has expired; the resolver knows the new one.
    FirstRequestHint hint;
    hint.url = url_of(server->url("/form"));
    hint.headers = {{"X-Service", "1"}};
    auto resolver = std::make_shared<ScriptedLinkResolver>(LinkResolver::Answer(hint));
    auto result = probe("/file.bin?status=410", file_size, {}, {}, resolver);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->url.text(), server->url("/form"));
    EXPECT_EQ(result->headers.at("X-Service"), "1");
    // The resolver's own report, then the hint in its wording.
    EXPECT_EQ(log(), (std::vector<std::string>{"Service: looking the link up",
                                               "Service: the file is at " + server->url("/form")}));
    // The report is a passing state, gone once the probe is over, though its text stays in the
    // log.
    EXPECT_FALSE(shared->progress.resolver_report.has_value());
    const auto records = server->requests();
    // A single request, for /form, means the expired address was not even tried.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].head.target, "/form");
}

// An empty answer and an error end alike: the probe goes on with the address it was given and
// passes.
TEST_F(RangeProbe, AResolversRefusalOrSilenceLeavesTheAddressAsGiven) {
    const LinkResolver::Answer answers[] = {
        LinkResolver::Answer(std::monostate{}),
        LinkResolver::Answer(SiteError{SiteError::Service{"Service", DebridError{.kind = DebridError::Kind::Other, .text = "the link is gone", .wait = {}}, {}}}),
    };
    for (const auto& answer : answers) {
        auto resolver = std::make_shared<ScriptedLinkResolver>(answer);
        EXPECT_TRUE(probe("/file.bin", file_size, {}, {}, resolver).has_value());
    }
    // Only the resolver's reports: neither answer is logged.
    EXPECT_EQ(log(), std::vector<std::string>(2, "Service: looking the link up"));
    for (const auto& request : server->requests()) EXPECT_EQ(request.head.target, "/file.bin");
}

// The hint names a route the server was not given, so following it would fail the probe. The empty
// log shows more: asking the resolver would have left its "looking the link up" line.
TEST_F(RangeProbe, WithABodyTheResolverIsNotAsked) {
    FirstRequestHint hint;
    hint.url = url_of(server->url("/elsewhere"));
    auto resolver = std::make_shared<ScriptedLinkResolver>(LinkResolver::Answer(hint));
    const std::vector<std::uint8_t> form{'a', '=', '1'};
    EXPECT_TRUE(probe("/form", file_size, form, {}, resolver).has_value());
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace harvel::engine
