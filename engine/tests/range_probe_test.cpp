// Whether an address still serves the expected file with ranges, asked of
// the loopback server: ranged and unranged answers, a size that changed, a
// redirect, a POST probe and a probe cancelled before it starts.
#include "engine/transfer/range_probe.h"

#include <gtest/gtest.h>

#include "engine/tests/rig/request_step.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::RouteOptions;

constexpr std::uint64_t file_size = 1000;

class RangeProbe : public ::testing::Test {
protected:
    RangeProbe() {
        server->put("/file.bin", Body::generated(7, file_size));
        server->put("/form", Body::generated(8, file_size));
    }

    std::optional<ProbeResult> probe(const std::string& target, std::uint64_t expected,
                                     std::optional<std::vector<std::uint8_t>> body = {},
                                     CancellationToken cancel = {}) {
        HeaderMap headers{{"X-Kept", "yes"}, {"range", "bytes=5-9"}};
        return run_on_strand(
            runtime, probe_range(std::move(body), expected, nullptr, client,
                                 url_of(server->url(target)), headers, cancel, nullptr, true));
    }

    std::unique_ptr<harvel::testing::HttpServer> server = start_server();
    Runtime runtime;
    std::shared_ptr<ServerInfo> record = std::make_shared<ServerInfo>();
    PlainClient client{step_client(), record};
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
        auto result = probe(c.target, c.expected);
        EXPECT_EQ(result.has_value(), c.passes) << c.target << " " << c.expected;
        if (!result) continue;
        EXPECT_EQ(result->url.text(), server->url(c.target));
        EXPECT_FALSE(result->headers.contains("Range"));
        EXPECT_EQ(result->headers.at("X-Kept"), "yes");
    }
    for (const auto& request : server->requests())
        EXPECT_EQ(request.head.header("Range"), "bytes=0-0") << request.head.target;
    // The probe's connection reached the download's server record.
    record->note_answer_facts("127.0.0.1", false, std::nullopt);
    EXPECT_TRUE(record->snapshot()->rtt.has_value());
}

TEST_F(RangeProbe, ResultCarriesTheFinalAddressOfARedirect) {
    auto result = probe("/file.bin?redirect=1&redirect_to=/form", file_size);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->url.text(), server->url("/form"));
}

TEST_F(RangeProbe, WithABodyProbesByPost) {
    const std::vector<std::uint8_t> form{'a', '=', '1'};
    EXPECT_TRUE(probe("/form", file_size, form).has_value());
    const auto records = server->requests();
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

}  // namespace
}  // namespace harvel::engine
