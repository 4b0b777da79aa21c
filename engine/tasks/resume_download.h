#pragma once
// A stopped download continues from its resume sidecar and the part file
// beside its destination: the two must still belong to the destination and
// to each other, the server is asked again where something may have moved,
// and the segments left are fetched like those of a fresh download.

#include <asio/awaitable.hpp>
#include <filesystem>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/state/resume_state.h"

namespace harvel::engine {

// `sidecar` is the path the caller named; every "cannot resume" text names
// it. The destination stays claimed until the run ends. The sidecar keeps
// no password: `login` gives the address's own back, and it goes to the
// address the file came from only when that is the same server.
asio::awaitable<TaskResult> resume_download(DownloadOptions options, HeaderMap headers,
                                            ResumeState state, std::filesystem::path sidecar,
                                            std::shared_ptr<DownloadShared> shared,
                                            CancellationToken cancel,
                                            std::optional<Login> login = std::nullopt);

// "Resuming: {} of {} on disk, from {}".
std::string resuming_line(const ResumeState& state, const Url& from);

}  // namespace harvel::engine
