#pragma once
// Whether a download has something to resume from: a restart must not
// take over a name another download could still continue under, while a
// download that would start from nothing leaves its name free.

#include "model/records/item.h"

namespace harvel::app {

// A live job; a Complete row exactly while its file or folder is on disk;
// any other row once it has downloaded bytes, else when its sidecar is its own.
bool item_can_resume(const model::Item& item);

// The resume sidecar beside the destination names this row's own address
// (as sidecars keep it: without a password), byte for byte.
bool item_sidecar_matches(const model::Item& item);

}  // namespace harvel::app
