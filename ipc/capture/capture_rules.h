#pragma once
// The user's ten capture settings as the browser host reads them for one
// message, and the seven reasons for leaving something to the browser,
// each with the name and word the extension sees and the text the log
// keeps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace harvel::ipc {

// A browser's name and whether its downloads are captured.
using BrowserTick = std::tuple<std::string, bool>;

struct CaptureRules {
    bool advanced_integration = true;
    std::vector<BrowserTick> browsers;
    std::string auto_types;
    std::string excluded_sites;
    std::vector<std::string> excluded_addresses;
    bool video_panel = true;
    std::string video_panel_sites;
    bool capture_opened = true;
    std::uint64_t capture_min_kb = 0;
    std::optional<bool> torrent_handler;  // none while the user has not decided

    bool operator==(const CaptureRules&) const = default;
};

CaptureRules default_capture_rules();

enum class CaptureReason : std::uint8_t { IntegrationOff, Browser, FileType, Site, Address, Small, Torrents };

// "FileType": what the refusal's error text names.
std::string_view reason_name(CaptureReason reason);
// "file-type": what the extension and the host exchange.
std::string_view reason_word(CaptureReason reason);
// The sentence of the host's log line.
std::string_view reason_text(CaptureReason reason);
// The reason whose word this is, byte for byte.
std::optional<CaptureReason> reason_from_word(std::string_view word);

}  // namespace harvel::ipc
