#pragma once
// The grabber's check state of a link whose check failed: a login wanted
// (401, 403), gone with its status (404, 410), a busy server (429, 503, or
// its own busy answer), or any other failure with the sentence the user
// reads for it in a row. The list's check keeps the compact failure
// between its task and the window.

#include "engine/error.h"
#include "engine/tasks/link_probe.h"
#include "model/grabber/grabber_links.h"

namespace harvel::app {

// The engine's compact failure, its text the row's sentence for the error.
engine::ProbeFailure probe_failure_of(const engine::DownloadError& error);
model::grabber::LinkCheck link_check_of(const engine::ProbeFailure& failure);

}  // namespace harvel::app
