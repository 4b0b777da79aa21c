/*
 * Reads each text of a request on its own; a missing or unfit one gives none, or for the folder a
 * fallback, and the caller decides what that means. `read_request_address` and
 * `request_address_refusal` belong together: the second repeats the trimming and parsing of the
 * first to find the reason, so a change to what one accepts has to be matched in the other.
 */
#include "model/rows/request_readings.h"

#include <algorithm>
#include <array>

#include "engine/address_characters.h"
#include "engine/http/retry_rules.h"
#include "engine/naming/unicode_text.h"
#include "model/categories/category_by_name.h"
#include "ipc/answers/answers.h"
#include "model/categories/category_tables.h"
#include "model/rows/torrent_links.h"

namespace harvel::model {

namespace {

constexpr std::string_view empty_address_text = "the address is empty";

bool is_download_scheme(std::string_view scheme) {
    constexpr std::array<std::string_view, 5> schemes{"http", "https", "ftp", "ftps", "ftpes"};
    return std::ranges::any_of(schemes, [&](std::string_view known) {
        // Setting bit 0x20 lower-cases an ASCII letter: 'H' (0x48) becomes 'h' (0x68), so "HTTP"
        // matches. Only the given scheme is folded, so the names in `schemes` must stay
        // lower-case.
        return std::ranges::equal(scheme, known, [](char a, char b) { return (a | 0x20) == b; });
    });
}

// Whole parts are compared: "/a/../b" is refused although it leads to "/b", while "/a/..b" passes.
bool is_contained_absolute(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

std::optional<engine::Url> read_request_address(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = engine::Url::parse(engine::trim_white_space(*text));
    if (!parsed || !engine::is_supported_url(*parsed)) return std::nullopt;
    return std::move(*parsed);
}

// Meant for a text that `read_request_address` refused; an address it accepts would still get the
// last answer here.
std::string_view request_address_refusal(const std::optional<std::string>& text) {
    const std::string_view address = text ? engine::trim_white_space(*text) : std::string_view();
    // A missing text and one of blanks both arrive here as an empty view and get the same answer.
    if (address.empty()) return empty_address_text;
    // Comes before parsing, so a hidden character is named as the reason even when the host is
    // missing too.
    if (auto refusal = engine::hidden_character_refusal(address)) return *refusal;
    // "javascript:x" names no host either, but its scheme is the reason.
    auto parsed = engine::Url::parse(address);
    if (!parsed && parsed.error() == engine::no_host_text && is_download_scheme(address.substr(0, address.find(':')))) {
        return engine::no_host_text;
    }
    return ipc::answer_text::unsupported;
}

std::optional<engine::Url> read_final_address(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = engine::Url::parse(*text);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

bool final_address_is_torrent(const std::optional<engine::Url>& final_address, const ipc::IpcRequest& request) {
    return final_address && is_torrent_link(*final_address, request.name, request.mime);
}

std::optional<Category> read_request_category(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return category_by_name(category_keys(), *text);
}

std::optional<std::size_t> read_request_queue(const std::optional<std::string>& text,
                                              std::span<const Queue> queues) {
    // A missing name and an unknown one both give none, so the caller can't tell them apart.
    if (!text) return std::nullopt;
    const auto found = std::find_if(queues.begin(), queues.end(), [&](const Queue& queue) { return queue.name == *text; });
    if (found == queues.end()) return std::nullopt;
    // A position counted from 0, which holds only while the queue list keeps its order.
    return static_cast<std::size_t>(found - queues.begin());
}

std::filesystem::path read_request_folder(const std::optional<std::string>& dir, const Category& category,
                                          const std::filesystem::path& default_folder,
                                          std::span<const CategoryDir> category_dirs) {
    if (dir) {
        std::filesystem::path folder(*dir);
        // An unfit folder doesn't refuse the request; it falls through to the category's folder.
        if (is_contained_absolute(folder)) return folder;
    }
    return category_folder(category, default_folder, category_dirs);
}

}  // namespace harvel::model
