// The probe tasks against the loopback server: each writes its slot once,
// with the failure kinds the list shows, and asks for one frame.

#include "app/tasks/link_probe_tasks.h"

#include <gtest/gtest.h>

#include "engine/tests/rig/download.h"

namespace harvel::app {
namespace {

using Kind = engine::ProbeFailure::Kind;

struct CountingRequester : FrameRequester {
    std::atomic<int> frames{0};
    void request_frame() override { ++frames; }
};

class ProbeTaskTest : public engine::test::DownloadRig {
protected:
    ProbeTaskTest() { wake_handle->fill(window); }
    engine::DownloadRequest request(const std::string& target) const { return into_folder(server->url(target)); }

    std::shared_ptr<WakeHandle> wake_handle = WakeHandle::make_empty();
    std::shared_ptr<CountingRequester> window = std::make_shared<CountingRequester>();
};

TEST_F(ProbeTaskTest, FailuresReachTheSlotAsTheirKinds) {
    struct Case {
        std::string target;
        Kind kind;
        std::optional<std::uint16_t> status;
    };
    const Case cases[] = {
        {"/file.bin?status=401", Kind::Refused, 401}, {"/file.bin?status=403", Kind::Refused, 403},
        {"/file.bin?status=404", Kind::Gone, 404},    {"/file.bin?status=410", Kind::Gone, 410},
        {"/file.bin?status=429", Kind::Busy, 429},    {"/file.bin?status=503", Kind::Busy, 503},
        // A server at its connection limit, asking to come back later.
        {"/file.bin?max_conns=0&refuse=503&retry_after=1", Kind::Busy, 503},
    };
    int frames = 0;
    for (const Case& c : cases) {
        auto slot = ResultSlot<ProbeOutcome>::make_empty();
        auto options = this->options();
        options.retries = 0;
        runtime->block_on(probe_task(request(c.target), options, slot, WakeFunction(wake_handle)));
        const auto outcome = slot->peek();
        ASSERT_TRUE(outcome && !*outcome) << c.target;
        EXPECT_EQ(outcome->error().kind, c.kind) << c.target << " " << outcome->error().text;
        EXPECT_EQ(outcome->error().status, c.status) << c.target;
        EXPECT_EQ(window->frames, ++frames) << c.target;
    }
}

TEST_F(ProbeTaskTest, AnAnswerKeepsItsFactsOrItsWholeAnswer) {
    auto slot = ResultSlot<ProbeOutcome>::make_empty();
    runtime->block_on(probe_task(request("/file.bin"), options(), slot, WakeFunction(wake_handle)));
    const auto outcome = slot->peek();
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_EQ((*outcome)->size, engine::test::file_size);
    EXPECT_EQ((*outcome)->file_name, "file.bin");

    auto dialog_slot = ResultSlot<DialogProbeOutcome>::make_empty();
    runtime->block_on(dialog_probe_task(request("/file.bin"), options(), dialog_slot, WakeFunction(wake_handle)));
    auto answer = dialog_slot->take();
    ASSERT_TRUE(answer && *answer);
    EXPECT_TRUE((**answer)->continuation.has_value());  // a download can go on from it

    runtime->block_on(
        dialog_probe_task(request("/file.bin?status=404"), options(), dialog_slot, WakeFunction(wake_handle)));
    const auto failed = dialog_slot->peek();
    ASSERT_TRUE(failed && !*failed);
    EXPECT_NE(failed->error().find("404"), std::string::npos) << failed->error();
    EXPECT_EQ(window->frames, 3);
}

}  // namespace
}  // namespace harvel::app
