/*
 * Finds a feed element's child by name and returns its text. child_text walks the children in
 * document order, asks local_name_is about each, and hands the first match to element_text, which
 * joins the leading character nodes and trims the result. Names are compared without their prefix
 * and with ASCII case folded on the element's side only, so callers pass lower-case names.
 */
#include "model/feeds/child_text.h"

#include "engine/naming/unicode_text.h"

namespace harvel::model::rss {

namespace {

bool is_character_data(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::string_view local_part(const pugi::xml_node& element) {
    std::string_view local = element.name();
    // Cuts after the last colon: "dc:date" gives "date", and a name without a colon stays whole.
    if (const auto colon = local.rfind(':'); colon != std::string_view::npos) local.remove_prefix(colon + 1);
    return local;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The reader hands text interrupted by an unparsed comment, or text beside
// a CDATA section, over as separate nodes: together they are one text.
std::string leading_text(const pugi::xml_node& element) {
    std::string text;
    // Stops at the first node of another kind, so "One <b>two</b> three" gives just "One ".
    for (pugi::xml_node node = element.first_child(); node && is_character_data(node);
         node = node.next_sibling())
        text += node.value();
    return text;
}

}  // namespace

bool local_name_is(const pugi::xml_node& node, std::string_view name) {
    if (node.type() != pugi::node_element) return false;
    const std::string_view local = local_part(node);
    if (local.size() != name.size()) return false;
    for (std::size_t i = 0; i < local.size(); ++i) {
        if (ascii_lower(local[i]) != name[i]) return false;
    }
    return true;
}

std::string lower_local_name(const pugi::xml_node& element) {
    std::string lowered(local_part(element));
    for (char& c : lowered) c = ascii_lower(c);
    return lowered;
}

std::string element_text(const pugi::xml_node& element) {
    return std::string(engine::trim_white_space(leading_text(element)));
}

std::string child_text(const pugi::xml_node& element, std::string_view name) {
    for (const pugi::xml_node child : element.children()) {
        // Returns even when the text is empty, so a later namesake cannot stand in for the first
        // match.
        if (local_name_is(child, name)) return element_text(child);
    }
    return {};
}

}  // namespace harvel::model::rss
