#pragma once
// Building the UI's font set for an interface language: the desktop's sans
// and monospace fonts as the base families, Segoe UI (or the desktop's sans
// in its place) leading both, the widget kit's named families "tahoma",
// "tahoma-bold" and "arial-bold", then behind every family the fallback
// list: "segoe-ui-fallback", the language's own families and the symbol
// fonts "symbols-0", "symbols-1" and on. Building reads font files: do it
// before the first frame or on a job, and hand the set to the engine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/font_finder.h"
#include "ui/text/font_set.h"

namespace harvel::ui::text {

// The widget kit's families: every ordinary text, titles and emphasis, and
// a bold face used outside the kit.
inline constexpr std::string_view body_family = "tahoma";
inline constexpr std::string_view bold_family = "tahoma-bold";
inline constexpr std::string_view arial_bold_family = "arial-bold";

struct FontSources {
    const FontFinder* finder = nullptr;
    FontOpener opener;  // empty: each file is mapped
    FaceCache* cache = nullptr;  // none: every request opens its file
};

// The first of the file's fontconfig requests that is answered and opens.
std::shared_ptr<FontFace> load_font_file(std::string_view file, std::string_view language,
                                         const FontSources& sources,
                                         std::optional<char32_t> for_char = std::nullopt);

// The proportional and monospace families of the desktop, nothing else.
FontSet base_font_set(std::string_view language, const FontSources& sources);

// Binds "tahoma", "tahoma-bold" and "arial-bold" to their fonts; a family
// whose font is not installed gets a copy of the proportional list.
void system_fonts(FontSet& set, std::string_view language, const FontSources& sources);

struct BuiltFonts {
    FontSet set;
    std::vector<std::string> language_families;  // the ones that loaded
};

BuiltFonts build_font_set(std::string_view language, const FontSources& sources,
                          bool all_families = false);

// Which language families the last build chose: a language change that
// chooses the same ones (English to German) builds nothing.
class FontBuildState {
public:
    bool needs_build(std::string_view language, bool all_families) const;
    void record(std::string_view language, bool all_families);
    unsigned builds() const { return builds_; }

private:
    std::optional<std::vector<std::string>> chosen_;
    bool all_ = false;
    unsigned builds_ = 0;
};

// The language families a build would choose.
std::vector<std::string> chosen_language_families(std::string_view language, bool all_families);

}  // namespace harvel::ui::text
