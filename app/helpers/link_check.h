#pragma once
// The grabber's check state of a link whose check failed: a login wanted
// (401, 403), gone with its status (404, 410), a busy server (429, 503, or
// its own busy answer), or any other failure with the sentence the user
// reads for it in a row.

#include "engine/error.h"
#include "model/grabber/grabber_links.h"

namespace harvel::app {

model::grabber::LinkCheck link_check_from_failure(const engine::DownloadError& error);

}  // namespace harvel::app
