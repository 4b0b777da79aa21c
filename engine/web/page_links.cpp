#include "engine/web/page_links.h"

#include <optional>

#include "engine/web/html_tree.h"

namespace harvel::engine {

namespace {

// The attribute holding the element's link, or none for other elements.
const char* link_attribute(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_A:
        case GUMBO_TAG_AREA: return "href";
        case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_AUDIO:
        case GUMBO_TAG_SOURCE: return "src";
        default: return nullptr;
    }
}

// The page's first base element with an href, resolved against the page.
std::optional<Url> base_of(const GumboNode* root, const Url& page_address) {
    std::optional<Url> base;
    html::walk(root, [&](const GumboNode& node) {
        if (base) return false;
        if (const GumboElement* element = html::element_of(node, GUMBO_TAG_BASE)) {
            if (auto href = html::attribute(*element, "href")) {
                if (auto joined = page_address.join(html::trim(*href))) base = std::move(*joined);
            }
        }
        return true;
    });
    return base;
}

}  // namespace

std::vector<std::string> extract_page_links(std::string_view page, const Url& page_address) {
    const html::ParsedPage parsed = html::parse(page);
    if (!parsed) return {};
    const Url base = base_of(parsed->root, page_address).value_or(page_address);
    std::vector<std::string> links;
    html::walk(parsed->root, [&](const GumboNode& node) {
        if (node.type != GUMBO_NODE_ELEMENT) return true;
        const GumboElement& element = node.v.element;
        const char* name = link_attribute(element.tag);
        if (!name) return true;
        if (auto value = html::attribute(element, name)) {
            if (auto joined = base.join(html::trim(*value))) links.push_back(joined->text());
        }
        return true;
    });
    return links;
}

}  // namespace harvel::engine
