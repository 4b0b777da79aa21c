#pragma once
// What a stop tells when its last list could not be saved: why, which list
// the disk holds instead, and where the rows went (their file, or their
// names and addresses when even that file could not be written). Both
// modes tell the same lines: the window in a notice, the window-less mode
// on standard error.

#include <string>

#include "app/core/app.h"

namespace harvel::app {

// `stopping`: the window-less stop's lines, which begin "Stopping: ".
std::string list_not_saved_text(const ListNotSaved& failed, bool stopping);

}  // namespace harvel::app
