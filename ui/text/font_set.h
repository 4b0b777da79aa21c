#pragma once
// The fonts text is drawn with: every loaded font under its name, and each
// family's ordered list of font names. A glyph comes from the first font of
// the text's family that has it. An unknown family is the proportional one.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/font_face.h"

namespace harvel::ui::text {

inline constexpr std::string_view proportional_family = "proportional";
inline constexpr std::string_view monospace_family = "monospace";

class FontSet {
public:
    void add_font(std::string name, std::shared_ptr<FontFace> face);
    void set_family(std::string family, std::vector<std::string> names);
    // Appends the font to every family that does not list it yet.
    void append_everywhere(const std::string& name, const std::shared_ptr<FontFace>& face);

    bool has_font(std::string_view name) const;
    const std::vector<std::string>& family(std::string_view name) const;
    std::vector<std::string> family_names() const;
    // The family's faces in order; fonts named but not loaded are skipped.
    std::vector<const FontFace*> faces(std::string_view family) const;
    const FontFace* font(std::string_view name) const;

    std::map<std::string, std::vector<std::string>, std::less<>>& families() { return families_; }

private:
    std::map<std::string, std::shared_ptr<FontFace>, std::less<>> fonts_;
    std::map<std::string, std::vector<std::string>, std::less<>> families_;
};

}  // namespace harvel::ui::text
