/*
 * Sorts a tool's failure by searching its words for fixed phrases, and picks the lines worth
 * showing from its error output. Most tests lower the text once and look for any phrase of a
 * table. The tests are not independent: the bot check gives way to the restricted-video test, and
 * the search for a further error line builds on the cookie-store test. The only shared state is
 * the list of YouTube host names, which a lock guards.
 */
#include "tools/proc/tool_signs.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <shared_mutex>

#include <nlohmann/json.hpp>

#include "engine/url.h"
#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

using namespace std::string_view_literals;

// Compared as written, without lowering, so both spellings of "self-signed" are listed.
constexpr std::array certificate_causes{"unable to get local issuer certificate"sv,
                                        "self-signed certificate in certificate chain"sv,
                                        "self signed certificate in certificate chain"sv};
// The text is lowered before the search but the phrases are not, so an entry with a capital letter
// here or in the tables below would never match.
constexpr std::array cookie_store_phrases{"cookie database"sv, "cookies database"sv, "decrypt"sv,
                                          "unknown cookie version"sv, "keyring"sv, "secretstorage"sv,
                                          "kwallet"sv, "local state"sv, "failed to load cookies"sv};
constexpr std::array restricted_phrases{"private video"sv,    "confirm your age"sv, "members-only"sv,
                                        "channel's members"sv, "join this channel"sv, "premium members"sv,
                                        "requires payment"sv};
constexpr std::array bot_check_phrases{"not a bot"sv, "http error 403"sv, "answered 403"sv, "link has expired"sv,
                                       "po token"sv};
constexpr std::array restricted_availabilities{"private"sv, "needs_auth"sv, "premium_only"sv, "subscriber_only"sv};

template <std::size_t N>
bool holds_any(std::string_view text, const std::array<std::string_view, N>& phrases) {
    return std::ranges::any_of(phrases, [&](std::string_view phrase) { return text.find(phrase) != text.npos; });
}

template <std::size_t N>
bool lowered_holds_any(std::string_view text, const std::array<std::string_view, N>& phrases) {
    return holds_any(i18n::ascii_lower(text), phrases);
}

std::string trimmed(std::string_view text) { return std::string(i18n::trim_unicode_space(text)); }

// Guards the list that hosts_setting returns; take it before touching that reference.
std::shared_mutex hosts_mutex;
// Built at first use, so it is ready even for a call made during static initialisation.
std::vector<std::string>& hosts_setting() {
    static std::vector<std::string> hosts{"youtube.com", "youtu.be", "youtube-nocookie.com"};
    return hosts;
}

}  // namespace

// Both parts are needed: a verification failure over an expired certificate names none of these
// causes and gives false.
bool is_certificate_error(std::string_view text) {
    return text.find("CERTIFICATE_VERIFY_FAILED") != text.npos && holds_any(text, certificate_causes);
}

bool is_cookie_store_error(std::string_view text) { return lowered_holds_any(text, cookie_store_phrases); }

// The first phrase is proof by itself. A failed challenge or signature counts only while no
// runtime is known; with one at hand, a missing runtime can't be the reason.
bool is_js_runtime_error(const std::vector<std::string>& lines, bool runtime_known) {
    return std::ranges::any_of(lines, [&](const std::string& line) {
        const std::string lowered = i18n::ascii_lower(line);
        if (lowered.find("no supported javascript runtime") != lowered.npos) return true;
        return !runtime_known && (lowered.find("challenge solving failed") != lowered.npos ||
                                  lowered.find("signature solving failed") != lowered.npos);
    });
}

bool restricted_video_text(std::string_view message) { return lowered_holds_any(message, restricted_phrases); }

// Anything but an object with a text under "availability" counts as not restricted, so incomplete
// information never blocks a video here.
bool restricted_availability(const nlohmann::json& info) {
    if (!info.is_object()) return false;
    const auto availability = info.find("availability");
    if (availability == info.end() || !availability->is_string()) return false;
    const auto& value = availability->get_ref<const std::string&>();
    return std::ranges::find(restricted_availabilities, value) != restricted_availabilities.end();
}

// A restricted video's message can carry a 403 as well: "Private video: HTTP Error 403" matches
// both tables and is reported as restricted, not as a bot check.
bool bot_check_text(std::string_view message) {
    return !restricted_video_text(message) && lowered_holds_any(message, bot_check_phrases);
}

// Returns a copy, so callers can go through the names after the lock is released.
std::vector<std::string> youtube_hosts() {
    const std::shared_lock lock(hosts_mutex);
    return hosts_setting();
}

void set_youtube_hosts(std::vector<std::string> hosts) {
    const std::unique_lock lock(hosts_mutex);
    hosts_setting() = std::move(hosts);
}

bool is_youtube_address(std::string_view address) {
    const auto url = engine::Url::parse(address);
    if (!url || url->host().empty()) return false;
    std::string_view host = url->host();
    while (host.ends_with('.')) host.remove_suffix(1);
    const std::string lowered = i18n::ascii_lower(host);
    for (const std::string& name : youtube_hosts()) {
        if (lowered == name || lowered.ends_with("." + name)) return true;
    }
    return false;
}

// The prefix must not be empty: an empty one matches every text and removes nothing, so the loop
// would not end. The result views the caller's text and lives no longer than that.
std::string_view without_prefixes(std::string_view text, std::string_view prefix) {
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}

std::optional<std::string> new_cookie_message(std::string_view line, std::string_view message) {
    const std::string text = trimmed(without_prefixes(without_prefixes(line, "ERROR:"), "WARNING:"));
    // A line already contained in the message adds nothing. That comparison minds case, unlike the
    // cookie-store test before it.
    if (!is_cookie_store_error(text) || text == message || message.find(text) != message.npos) return std::nullopt;
    return text;
}

std::optional<std::string> last_error_line(const ErrorRing& lines) {
    // Searched from the back, since the newest line is at the end.
    const auto found =
        std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return line.starts_with("ERROR:"); });
    if (found == lines.rend()) return std::nullopt;
    return *found;
}

std::optional<std::string> other_error_line(const ErrorRing& lines, std::string_view message) {
    for (const std::string& line : lines) {
        if (auto found = new_cookie_message(line, message)) return found;
    }
    return std::nullopt;
}

}  // namespace harvel::tools
