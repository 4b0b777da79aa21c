#pragma once
// Reading a page parsed by Gumbo: the parsed tree freed by its owner, a
// walk over its nodes without recursion, and attribute look-ups. Shared by
// every reader of web pages in the engine.

#include <gumbo.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace harvel::engine::html {

struct GumboDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};
using ParsedPage = std::unique_ptr<GumboOutput, GumboDeleter>;

inline ParsedPage parse(std::string_view page) {
    return ParsedPage(gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
}

inline bool is_html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && is_html_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_html_space(text.back())) text.remove_suffix(1);
    return text;
}

inline std::optional<std::string_view> attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    if (!found) return std::nullopt;
    return std::string_view(found->value);
}

inline const GumboElement* element_of(const GumboNode& node, GumboTag tag) {
    if (node.type != GUMBO_NODE_ELEMENT || node.v.element.tag != tag) return nullptr;
    return &node.v.element;
}

// Calls `visit` on every node below `root` in page order. Pages nest as
// deep as they like, so the walk keeps its own stack instead of recursing;
// `visit` answers false to skip a node's children.
template <typename Visit>
void walk(const GumboNode* root, Visit&& visit) {
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (!visit(*node) || node->type != GUMBO_NODE_ELEMENT) continue;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i-- > 0;) pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
}

}  // namespace harvel::engine::html
