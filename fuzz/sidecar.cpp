// The resume sidecar (.qrv.json) as a restart reads it, and the checks the
// resume makes over what it read: its address, its segments against the
// size, the line it logs. A record read and saved again must read back, or
// the next restart could not continue.

#include "engine/download.h"
#include "engine/state/address_text.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tasks/resume_download.h"
#include "engine/transfer/segment_planner.h"
#include "engine/url.h"
#include "fuzz/fuzz_input.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sidecar = engine::state_path(fuzz::scratch() / "file.bin");
    fuzz::write_file(sidecar, fuzz::text_of(data, size));
    auto state = engine::ResumeState::load(sidecar);
    if (!state) return 0;
    (void)state->saved_bytes();
    (void)(engine::address_without_password(state->url) == state->url);
    const auto options = engine::DownloadOptions::defaults();
    (void)engine::Planner::from_saved(state->size, options.min_split, state->segments);
    if (auto url = engine::Url::parse(state->final_url)) (void)engine::resuming_line(*state, *url);
    if (state->save(sidecar) && !engine::ResumeState::load(sidecar)) __builtin_trap();
    return 0;
}
