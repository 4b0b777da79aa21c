#include "engine/web/page_media.h"

#include <algorithm>

#include "engine/web/html_tree.h"
#include "engine/whatwg/whatwg_url.h"
#include "json/located_json.h"

namespace harvel::engine::web {
namespace {

using json::JsonNode;

std::optional<std::string> resolved(std::string_view reference, const std::optional<WhatwgUrl>& base) {
    const std::string_view text = html::trim(reference);
    if (text.empty()) return std::nullopt;
    auto url = base ? parse_whatwg_url(text, *base) : parse_whatwg_url(text);
    if (!url || (url->scheme != "http" && url->scheme != "https")) return std::nullopt;
    return url->href();
}

// Without the fragment and a trailing "/", as two spellings of one page meet.
std::string page_key(std::string_view address) {
    const auto url = parse_whatwg_url(address);
    std::string key = url ? url->href_without_fragment() : std::string(address);
    if (key.ends_with('/')) key.pop_back();
    return key;
}

const JsonNode* member(const JsonNode& object, std::string_view key) {
    for (std::size_t i = 0; i < object.members.size(); ++i)
        if (object.members[i].key == key) return &object.items[i];
    return nullptr;
}

std::optional<std::string> text_member(const JsonNode& object, std::string_view key) {
    const JsonNode* value = member(object, key);
    if (!value || value->kind != JsonNode::Kind::String || html::trim(value->text).empty()) return std::nullopt;
    return value->text;
}

bool names_video_object(std::string_view type) {
    return type == "VideoObject" || type.ends_with(":VideoObject") || type.ends_with("/VideoObject");
}

bool is_video_object(const JsonNode& object) {
    const JsonNode* type = member(object, "@type");
    if (!type) return false;
    if (type->kind == JsonNode::Kind::String) return names_video_object(type->text);
    if (type->kind != JsonNode::Kind::Array) return false;
    return std::ranges::any_of(type->items, [](const JsonNode& item) {
        return item.kind == JsonNode::Kind::String && names_video_object(item.text);
    });
}

struct Scan {
    std::optional<WhatwgUrl> base;
    std::string page;  // page_key of the address
    PageMedia media;
    std::size_t count = 0;

    bool full() const { return count >= max_media_candidates; }
    void add(std::vector<MediaCandidate>& list, MediaCandidate candidate) {
        if (full()) return;
        list.push_back(std::move(candidate));
        ++count;
    }
    bool names_page(const JsonNode& object, std::string_view key) const {
        const auto value = text_member(object, key);
        if (!value) return false;
        const auto url = resolved(*value, base);
        return url && page_key(*url) == page;
    }

    // The parser refuses deeper nesting than json_depth_limit, so this
    // recursion is bounded.
    void visit(const JsonNode& node, bool under_main) {
        if (full()) return;
        if (node.kind == JsonNode::Kind::Array) {
            for (const JsonNode& item : node.items) visit(item, under_main);
            return;
        }
        if (node.kind != JsonNode::Kind::Object) return;
        if (is_video_object(node)) {
            auto address = text_member(node, "contentUrl");
            if (!address) address = text_member(node, "embedUrl");
            auto url = address ? resolved(*address, base) : std::nullopt;
            if (url) {
                auto title = text_member(node, "name");
                if (!title) title = text_member(node, "headline");
                const bool main = under_main || names_page(node, "url") || names_page(node, "mainEntityOfPage");
                add(media.json_ld, MediaCandidate{std::move(*url), std::move(title), main});
            }
        }
        for (std::size_t i = 0; i < node.items.size(); ++i)
            visit(node.items[i], under_main || node.members[i].key == "mainEntity");
    }

    void json_ld_block(std::string_view text) {
        if (text.size() > max_json_ld_block) return;
        const auto parsed = json::parse_located_json(text);
        if (parsed) visit(*parsed, false);
    }
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

std::string script_text(const GumboElement& script) {
    std::string text;
    for (unsigned i = 0; i < script.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(script.children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA)
            text += child->v.text.text;
    }
    return text;
}

struct OgVideo {
    std::string url;
    std::string type;
};

}  // namespace

PageMedia scan_page_media(std::string_view page, std::string_view address) {
    page = page.substr(0, std::min(page.size(), max_scanned_page));
    Scan scan{parse_whatwg_url(address), page_key(address), {}, 0};
    std::vector<OgVideo> og_videos;
    std::optional<std::string> og_title;
    std::optional<std::string> player;
    std::optional<std::string> player_title;
    const html::ParsedPage parsed = html::parse(page);
    html::walk(parsed->root, [&](const GumboNode& node) {
        if (const auto* script = html::element_of(node, GUMBO_TAG_SCRIPT)) {
            const auto type = html::attribute(*script, "type");
            if (type && lower(html::trim(*type)) == "application/ld+json") scan.json_ld_block(script_text(*script));
            return false;
        }
        const auto* meta = html::element_of(node, GUMBO_TAG_META);
        if (!meta) return true;
        auto key = html::attribute(*meta, "property");
        if (!key) key = html::attribute(*meta, "name");
        const auto content = html::attribute(*meta, "content");
        if (!key || !content) return true;
        const std::string name = lower(html::trim(*key));
        if (name == "og:video" || name == "og:video:url") {
            og_videos.push_back({std::string(*content), {}});
        } else if (name == "og:video:secure_url") {
            // The secure form of the video just named, else a video of its own.
            if (og_videos.empty() || og_videos.back().url.starts_with("https:")) og_videos.push_back({});
            og_videos.back().url = std::string(*content);
        } else if (name == "og:video:type" && !og_videos.empty()) {
            og_videos.back().type = lower(html::trim(*content));
        } else if (name == "og:title" && !og_title) {
            og_title = std::string(html::trim(*content));
        } else if (name == "twitter:player" && !player) {
            player = std::string(*content);
        } else if (name == "twitter:title" && !player_title) {
            player_title = std::string(html::trim(*content));
        }
        return true;
    });
    const auto titled = [](std::optional<std::string> title) {
        return title && !title->empty() ? title : std::nullopt;
    };
    for (const OgVideo& video : og_videos) {
        if (video.type == "application/x-shockwave-flash") continue;
        if (auto url = resolved(video.url, scan.base))
            scan.add(scan.media.open_graph, MediaCandidate{std::move(*url), titled(og_title), false});
    }
    if (player) {
        if (auto url = resolved(*player, scan.base))
            scan.add(scan.media.player, MediaCandidate{std::move(*url), titled(player_title), false});
    }
    return std::move(scan.media);
}

std::optional<MediaCandidate> pick_declared_candidate(const PageMedia& media) {
    for (const auto* list : {&media.json_ld, &media.open_graph, &media.player}) {
        if (list->empty()) continue;
        if (list->size() == 1) return list->front();
        const auto marked = std::ranges::count_if(*list, [](const MediaCandidate& c) { return c.main; });
        if (marked != 1) return std::nullopt;
        return *std::ranges::find_if(*list, [](const MediaCandidate& c) { return c.main; });
    }
    return std::nullopt;
}

}  // namespace harvel::engine::web
