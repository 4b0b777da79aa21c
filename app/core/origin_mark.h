#pragma once
// The switch and the hook that mark the program's downloads with where
// they came from; the mark itself is the engine's (engine/state/origin_mark.h).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/url.h"

namespace harvel::app {

// The process-wide switch, set from the setting `mark_downloads`.
void set_mark_downloads(bool on);
bool mark_downloads();

// A callback for any thread, given each written file: marks it when the
// address is http or https and the switch is on.
std::shared_ptr<const std::function<void(const std::filesystem::path&)>> origin_mark_hook(
    const engine::Url& address, std::optional<std::string> referrer);

}  // namespace harvel::app
