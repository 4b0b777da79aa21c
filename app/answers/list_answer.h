#pragma once
// The answer to the query "list": every download in the list's order with
// its live speed, the total speed, the queues, the categories and the free
// space the caller read from its cache. Built on the window thread, which
// draws nothing meanwhile; texts that are not UTF-8 (a Linux file name may
// hold any bytes) are sent with replacement characters rather than
// spoiling the answer.

#include <cstdint>
#include <optional>
#include <string>

#include "ipc/answers/answers.h"

namespace harvel::app {

class App;

// Bytes per second as the answers carry them: NaN and negative speeds give
// 0, speeds past the 64-bit range its maximum.
std::uint64_t speed_figure(double bytes_per_second);

// For a paired device, addresses lose their password and paths are empty.
ipc::ListAnswer list_answer(App& app, bool for_paired_device, std::optional<std::uint64_t> free);
// The same, written as the answer's text.
std::string list_answer_text(App& app, bool for_paired_device, std::optional<std::uint64_t> free);

}  // namespace harvel::app
