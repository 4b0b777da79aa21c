#pragma once
// The records a finished download or group opens its dialog with: copies
// of what the dialog shows, taken when it opens, so that a row removed
// meanwhile changes nothing on screen.

#include <cstdint>
#include <span>
#include <vector>

#include "app/queues/queue_records.h"
#include "model/records/item.h"

namespace harvel::app {

// The address shown is the row's, or for a video without a running job
// its file's address when it has one.
CompleteDialog complete_dialog_of(const model::Item& row);

// The group's rows looked up by id (missing ones left out): the finished
// ones, then the failed ones.
GroupCompleteDialog group_dialog_of(std::uint64_t group, std::vector<std::uint64_t> finished,
                                    std::vector<std::uint64_t> failed, std::span<const model::Item> rows);

}  // namespace harvel::app
