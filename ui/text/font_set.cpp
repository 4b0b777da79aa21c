/*
 * Joins two maps by name only when asked, faces() taking the list from family() and looking up
 * each name with font(), so a family may name a font before it is loaded, and the raw pointers
 * handed out last while fonts_ holds the faces.
 */
#include "ui/text/font_set.h"

#include <algorithm>

namespace harvel::ui::text {

void FontSet::add_font(std::string name, std::shared_ptr<FontFace> face) {
    fonts_[std::move(name)] = std::move(face);
}

void FontSet::set_family(std::string family, std::vector<std::string> names) {
    families_[std::move(family)] = std::move(names);
}

// The font goes last in each list, so it serves only characters the earlier fonts lack. A family
// set after this call does not get it.
void FontSet::append_everywhere(const std::string& name, const std::shared_ptr<FontFace>& face) {
    add_font(name, face);
    for (auto& [family, names] : families_) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
}

bool FontSet::has_font(std::string_view name) const { return fonts_.contains(name); }

const std::vector<std::string>& FontSet::family(std::string_view name) const {
    static const std::vector<std::string> none;
    if (auto it = families_.find(name); it != families_.end()) return it->second;
    if (auto it = families_.find(proportional_family); it != families_.end()) return it->second;
    return none;
}

std::vector<std::string> FontSet::family_names() const {
    std::vector<std::string> names;
    for (const auto& [name, list] : families_) names.push_back(name);
    return names;
}

std::vector<const FontFace*> FontSet::faces(std::string_view family_name) const {
    std::vector<const FontFace*> out;
    for (const auto& name : family(family_name)) {
        if (const auto* face = font(name)) {
            // One face loaded under two names is listed once, at its first place.
            if (std::find(out.begin(), out.end(), face) == out.end()) out.push_back(face);
        }
    }
    return out;
}

const FontFace* FontSet::font(std::string_view name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second.get();
}

}  // namespace harvel::ui::text
