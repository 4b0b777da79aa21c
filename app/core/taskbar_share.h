#pragma once
// The main window's taskbar button shows how much of the running downloads
// is done. The frame tick works the share out; the windowed run hands in
// where it goes (window-less runs and tests hand in nothing).

#include <functional>
#include <optional>
#include <span>

#include "model/records/item.h"

namespace harvel::app {

// The share downloaded of the running transfers whose size is known (each
// count capped at its size); none while those sizes add up to nothing.
std::optional<double> downloaded_fraction(std::span<const model::Item* const> transfers);

using TaskbarShareSink = std::function<void(std::optional<double>)>;
// Window thread only, like the tick that tells it.
void set_taskbar_share_sink(TaskbarShareSink sink);
const TaskbarShareSink& taskbar_share_sink();

}  // namespace harvel::app
