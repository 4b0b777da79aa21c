#pragma once
// The signs read out of a tool's words: the fixed phrases that tell a
// certificate, cookie-store, JavaScript-runtime, restricted-video or
// bot-check failure, whether an address is YouTube's, and the two searches
// over a tool's last error lines that pick its failure message. All pure;
// texts are compared lower-cased in ASCII, except the certificate test.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace harvel::tools {

// The last lines of a tool's error stream, oldest first.
using ErrorRing = std::deque<std::string>;

bool is_certificate_error(std::string_view text);
bool is_cookie_store_error(std::string_view text);
bool is_js_runtime_error(const std::vector<std::string>& lines, bool runtime_known);
bool restricted_video_text(std::string_view message);
bool restricted_availability(const nlohmann::json& info);
bool bot_check_text(std::string_view message);

// YouTube's host names, a setting: "youtube.com", "youtu.be" and
// "youtube-nocookie.com" unless changed.
std::vector<std::string> youtube_hosts();
void set_youtube_hosts(std::vector<std::string> hosts);
bool is_youtube_address(std::string_view address);

// The text with every leading `prefix` removed.
std::string_view without_prefixes(std::string_view text, std::string_view prefix);

// The line's cookie-store message (its "ERROR:" and "WARNING:" prefixes
// removed, trimmed) when it is one and says something `message` doesn't.
std::optional<std::string> new_cookie_message(std::string_view line, std::string_view message);

// The newest line that begins with "ERROR:".
std::optional<std::string> last_error_line(const ErrorRing& lines);

// The oldest line with a `new_cookie_message`, that message.
std::optional<std::string> other_error_line(const ErrorRing& lines, std::string_view message);

}  // namespace harvel::tools
