#pragma once
// Which browser a message came from, told by the brands the extension
// reports and else by the user agent, and whether the user captures that
// browser's downloads at all.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ipc/capture/capture_rules.h"

namespace harvel::ipc {

// The browser's name as the settings' browser list writes it; empty when
// neither the brands nor the user agent tell.
std::string browser_name(const std::optional<std::string>& user_agent, std::span<const std::string> brands);

// IntegrationOff or Browser when the browser's downloads are not captured.
std::optional<CaptureReason> browser_rule(const CaptureRules& rules, std::string_view browser);

bool capture_on_for(const CaptureRules& rules, std::string_view browser);
bool torrents_taken(const CaptureRules& rules);

}  // namespace harvel::ipc
