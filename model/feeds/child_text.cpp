#include "model/feeds/child_text.h"

#include "engine/naming/unicode_text.h"

namespace harvel::model::rss {

namespace {

bool is_character_data(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool local_name_is(const pugi::xml_node& element, std::string_view name) {
    std::string_view local = element.name();
    if (const auto colon = local.find(':'); colon != std::string_view::npos)
        local.remove_prefix(colon + 1);
    if (local.size() != name.size()) return false;
    for (std::size_t i = 0; i < local.size(); ++i) {
        const char c = local[i];
        const char lowered = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lowered != name[i]) return false;
    }
    return true;
}

// The reader hands text interrupted by an unparsed comment, or text beside
// a CDATA section, over as separate nodes: together they are one text.
std::string leading_text(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node node = element.first_child(); node && is_character_data(node);
         node = node.next_sibling())
        text += node.value();
    return text;
}

}  // namespace

std::string child_text(const pugi::xml_node& element, std::string_view name) {
    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element || !local_name_is(child, name)) continue;
        return std::string(engine::trim_white_space(leading_text(child)));
    }
    return {};
}

}  // namespace harvel::model::rss
