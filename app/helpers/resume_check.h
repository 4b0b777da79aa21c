#pragma once
// Whether a download has something to resume from: a restart must not
// take over a name another download could still continue under, while a
// download that would start from nothing leaves its name free.

#include "model/records/item.h"

namespace harvel::app {

// A live job; a torrent or video download whose destination is on disk
// (their tools continue from what they wrote); or a resume sidecar beside
// the destination that names this download's own address.
bool item_can_resume(const model::Item& item);

}  // namespace harvel::app
