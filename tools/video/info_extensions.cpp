/*
 * Replaces a format's "ext" when it is one that a server script or page would have.
 * fix_info_extensions parses the text, runs fix_format_ext on the root and on the entries of two
 * lists, and writes the JSON anew only if something changed. For one format the address is asked
 * first and the id second; if neither gives an extension, the format stays as it is.
 */
#include "tools/video/info_extensions.h"

#include <array>
#include <optional>
#include <vector>

#include "engine/naming/content_type.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/url_name.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "json/bounded_json.h"

namespace harvel::tools {
namespace {

std::string text_member(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

// "php", "html" and their kin: the engine's names that say nothing of the file.
bool is_server_extension(std::string_view ext) {
    // The engine judges whole file names, so "php" is asked about as "f.php". A dot or blank
    // inside would make that a different question, hence the check before it.
    if (ext.empty() || ext.find_first_of(" \t\r\n\v\f.") != std::string_view::npos) return false;
    return engine::needs_type_extension("f." + std::string(ext));
}

std::optional<std::string> extension_from_address(const std::string& url) {
    if (!engine::Url::parse(url)) return std::nullopt;
    const std::string name = engine::url_file_name(url);
    const auto parts = engine::name_extension(name);
    if (!parts || engine::is_script_name(name)) return std::nullopt;
    const std::string ext = i18n::ascii_lower(parts->second);
    // Only an extension the engine knows may replace the old one; otherwise the id gets its turn.
    if (!engine::is_known_extension(ext)) return std::nullopt;
    return ext;
}

std::optional<std::string> extension_from_id(const nlohmann::ordered_json& format) {
    const std::string id = text_member(format, "format_id");
    const bool sound_only = text_member(format, "vcodec") == "none";
    // A subtype such as mp4 exists under both kinds, so the order decides which is found first:
    // "audio/mp4" when vcodec is "none", "video/mp4" otherwise.
    const std::array<std::string_view, 2> kinds =
        sound_only ? std::array<std::string_view, 2>{"audio", "video"} : std::array<std::string_view, 2>{"video", "audio"};
    std::vector<std::string> candidates{id};
    // The whole id goes first, so one that itself begins with "f" is looked up intact. "fmp4" is
    // tried as video/fmp4 and audio/fmp4, then as video/mp4 and audio/mp4.
    if (id.starts_with('f')) candidates.push_back(id.substr(1));
    for (const auto& candidate : candidates) {
        for (auto kind : kinds) {
            if (auto ext = engine::extension_for_content_type(std::string(kind) + "/" + candidate)) {
                return std::string(*ext);
            }
        }
    }
    return std::nullopt;
}

bool fix_formats_under(nlohmann::ordered_json& root, const char* key) {
    const auto list = root.find(key);
    if (list == root.end() || !list->is_array()) return false;
    bool changed = false;
    // The call stands left of "||" on purpose: the other way round, the first repaired format
    // would short-circuit the rest and leave them unrepaired.
    for (auto& format : *list) changed = fix_format_ext(format) || changed;
    return changed;
}

}  // namespace

bool fix_format_ext(nlohmann::ordered_json& format) {
    if (!format.is_object()) return false;
    const auto ext = format.find("ext");
    if (ext == format.end() || !ext->is_string()) return false;
    if (!is_server_extension(i18n::ascii_lower(ext->get<std::string>()))) return false;
    auto repaired = extension_from_address(text_member(format, "url"));
    if (!repaired) repaired = extension_from_id(format);
    if (!repaired) return false;
    *ext = *repaired;
    return true;
}

std::string fix_info_extensions(std::string_view info_json) {
    auto read = json::parse_bounded_ordered_json(info_json);
    if (!read) return std::string(info_json);
    nlohmann::ordered_json& root = *read;
    bool changed = fix_format_ext(root);
    if (root.is_object()) {
        changed = fix_formats_under(root, "formats") || changed;
        changed = fix_formats_under(root, "requested_formats") || changed;
    }
    // Writing the JSON anew could alter its spacing or number forms, so the given text is returned
    // when nothing was repaired.
    if (!changed) return std::string(info_json);
    // dump throws on text that is not valid UTF-8; the repair is then given up and the input
    // returned.
    try {
        return root.dump();
    } catch (const nlohmann::json::exception&) {
        return std::string(info_json);
    }
}

}  // namespace harvel::tools
