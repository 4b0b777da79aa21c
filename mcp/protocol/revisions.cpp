// Negotiation and the inline keys, as a client of either era expects them.

#include "mcp/protocol/revisions.h"

#include <algorithm>

namespace harvel::mcp {

bool is_known_revision(std::string_view revision) {
    return std::ranges::find(known_revisions, revision) != known_revisions.end();
}

nlohmann::json known_revisions_json() {
    nlohmann::json list = nlohmann::json::array();
    for (std::string_view revision : known_revisions) list.push_back(revision);
    return list;
}

std::string negotiated_revision(const nlohmann::json& requested) {
    if (requested.is_string()) {
        const auto& asked = requested.get_ref<const std::string&>();
        if (asked < stateless_revision && is_known_revision(asked)) return asked;
    }
    // The highest known revision before the stateless one.
    std::string_view best;
    for (std::string_view revision : known_revisions) {
        if (revision < stateless_revision && revision > best) best = revision;
    }
    return std::string(best);
}

InlineKeys inline_keys(const nlohmann::json& params) {
    InlineKeys keys;
    const nlohmann::json* meta = nullptr;
    if (auto found = params.find("_meta"); found != params.end() && found->is_object()) meta = &*found;
    if (meta) {
        if (auto revision = meta->find(revision_key); revision != meta->end() && revision->is_string()) {
            keys.revision = revision->get<std::string>();
        }
    }
    if (!keys.revision) keys.missing.push_back(revision_key);
    bool has_capabilities = false;
    if (meta) {
        auto capabilities = meta->find(capabilities_key);
        has_capabilities = capabilities != meta->end() && capabilities->is_object();
    }
    if (!has_capabilities) keys.missing.push_back(capabilities_key);
    return keys;
}

}  // namespace harvel::mcp
