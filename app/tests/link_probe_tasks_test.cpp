// The probe tasks against the loopback server: each writes its slot once,
// a failure as the grabber's list shows it, and asks for one frame.

#include "app/tasks/link_probe_tasks.h"

#include <gtest/gtest.h>

#include "app/errors/error_sentences.h"
#include "app/helpers/link_check.h"
#include "engine/tests/rig/download.h"

namespace harvel::app {
namespace {

using model::grabber::LinkCheckKind;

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

// A failed check reaches the slot as the grabber shows it, from the
// engine's real errors: a login wanted, gone with its status, busy, or the
// sentence a row shows for any other failure.
using link_checks = ProbeTaskTest;

TEST_F(link_checks, TheEnginesFailuresBecomeTheGrabbersStates) {
    struct Case {
        std::string target;
        LinkCheckKind kind;
        std::string shown;
    };
    const auto failed = [](std::uint16_t status) {
        return errors::download_error_text(engine::DownloadError{engine::DownloadError::HttpStatus{status, {}}});
    };
    const Case cases[] = {
        {"/file.bin?status=401", LinkCheckKind::NeedsLogin, "Needs a login"},
        {"/file.bin?status=403", LinkCheckKind::Failed, "Refused (403)"},
        {"/file.bin?status=404", LinkCheckKind::Offline, "Offline (404)"},
        {"/file.bin?status=410", LinkCheckKind::Offline, "Offline (410)"},
        {"/file.bin?status=429", LinkCheckKind::Busy, "Busy, try later"},
        {"/file.bin?status=503", LinkCheckKind::Busy, "Busy, try later"},
        // A server at its connection limit, asking to come back later.
        {"/file.bin?max_conns=0&refuse=503&retry_after=1", LinkCheckKind::Busy, "Busy, try later"},
        {"/file.bin?status=402", LinkCheckKind::Failed, failed(402)},
        {"/file.bin?status=405", LinkCheckKind::Failed, failed(405)},
    };
    int frames = 0;
    for (const Case& c : cases) {
        auto slot = ResultSlot<ProbeOutcome>::make_empty();
        auto options = this->options();
        options.retries = 0;
        runtime->block_on(probe_task(request(c.target), options, slot, WakeFunction(wake_handle)));
        const auto outcome = slot->peek();
        ASSERT_TRUE(outcome && !*outcome) << c.target;
        model::grabber::GrabberLink link;
        link.check = link_check_of(outcome->error());
        EXPECT_EQ(link.check.kind, c.kind) << c.target;
        EXPECT_EQ(model::grabber::link_check_text(link), c.shown) << c.target;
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
