// The build steps of the UI font set, in the order the families stack.

#include "ui/text/font_build.h"

#include <algorithm>

#include "ui/text/font_tables.h"

namespace harvel::ui::text {

namespace {

// Assembles a FontSet in stages whose order decides the result. base_font_set lists the desktop's
// fonts, build_font_set puts Segoe UI in front of them, and system_fonts then copies the
// proportional list for kit families whose file isn't found, so it has to run after that.
// Fallbacks are gathered next and appended last, behind the families that exist by then.
// FontBuildState compares chosen family names, so a caller can skip a rebuild that would choose
// the same ones.
constexpr std::string_view segoe_ui = "segoe-ui";
constexpr std::string_view segoe_ui_fallback = "segoe-ui-fallback";

struct NamedFamily {
    std::string_view family;
    std::string_view file;
};
// The file is a key for requests_for_file, not a path on disk.
constexpr NamedFamily kit_families[] = {
    {body_family, "tahoma.ttf"},
    {bold_family, "tahomabd.ttf"},
    {arial_bold_family, "arialbd.ttf"},
};

std::shared_ptr<FontFace> open_location(const std::optional<FontLocation>& where,
                                        const FontSources& sources) {
    if (!where) return nullptr;
    // With a cache, the desktop's sans opened by base_font_set and again in Segoe UI's place is
    // one face when both answers name the same file and index; without one it is opened twice
    // under two ids.
    if (sources.cache) return sources.cache->open(where->path, where->index, sources.opener);
    return open_face(where->path, where->index, sources.opener);
}

// Removes the name before putting it first, so a listed name moves instead of appearing twice: {a,
// b} with b becomes {b, a}.
void insert_front(FontSet& set, std::string_view family, const std::string& name) {
    auto names = set.family(family);
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    names.insert(names.begin(), name);
    set.set_family(std::string(family), std::move(names));
}

struct FallbackFont {
    std::string name;
    std::shared_ptr<FontFace> face;
};

void append_fallbacks(FontSet& set, const std::vector<FallbackFont>& fallbacks) {
    for (const auto& fallback : fallbacks) set.add_font(fallback.name, fallback.face);
    for (auto& [family, names] : set.families()) {
        // Calling front() on an empty list is undefined, hence the empty test first.
        const bool led_by_segoe = !names.empty() && names.front() == segoe_ui;
        for (const auto& fallback : fallbacks) {
            // Both names stand for one face, so a list such as {"segoe-ui", "desktop-sans"} gains
            // nothing from it, while {"tahoma"} does get it.
            if (fallback.name == segoe_ui_fallback && led_by_segoe) continue;
            if (std::find(names.begin(), names.end(), fallback.name) != names.end()) continue;
            names.push_back(fallback.name);
        }
    }
}

}  // namespace

// Moves on when a request is unanswered and also when its file doesn't open. No finder, or a file
// name without requests, gives null.
std::shared_ptr<FontFace> load_font_file(std::string_view file, std::string_view language,
                                         const FontSources& sources,
                                         std::optional<char32_t> for_char) {
    if (!sources.finder) return nullptr;
    for (const auto& request : requests_for_file(file, language, for_char)) {
        if (auto face = open_location(sources.finder->find(request, language), sources)) return face;
    }
    return nullptr;
}

FontSet base_font_set(std::string_view language, const FontSources& sources) {
    FontSet set;
    std::vector<std::string> proportional;
    std::vector<std::string> monospace;
    if (sources.finder) {
        if (auto sans = open_location(sources.finder->desktop_sans(language), sources)) {
            set.add_font("desktop-sans", std::move(sans));
            proportional.push_back("desktop-sans");
        }
        if (auto mono = open_location(sources.finder->desktop_monospace(language), sources)) {
            set.add_font("desktop-monospace", std::move(mono));
            monospace.push_back("desktop-monospace");
        }
    }
    // Both families are set even when nothing was found, so the later steps have a list, perhaps
    // empty, to insert into or copy.
    set.set_family(std::string(proportional_family), std::move(proportional));
    set.set_family(std::string(monospace_family), std::move(monospace));
    return set;
}

void system_fonts(FontSet& set, std::string_view language, const FontSources& sources) {
    // A copy of the list as it stands now: after build_font_set has led it with Segoe UI, a
    // missing Tahoma gives "tahoma" the list {"segoe-ui", "desktop-sans"}.
    const auto proportional = set.family(proportional_family);
    for (const auto& row : kit_families) {
        if (auto face = load_font_file(row.file, language, sources)) {
            set.add_font(std::string(row.family), std::move(face));
            set.set_family(std::string(row.family), {std::string(row.family)});
        } else {
            set.set_family(std::string(row.family), proportional);
        }
    }
}

// Names come out in table order, so needs_build can compare two results by plain vector equality.
std::vector<std::string> chosen_language_families(std::string_view language, bool all_families) {
    std::vector<std::string> chosen;
    for (const auto& family : language_families()) {
        const bool wanted = all_families || std::find(family.languages.begin(), family.languages.end(),
                                                      language) != family.languages.end();
        if (wanted) chosen.emplace_back(family.name);
    }
    return chosen;
}

BuiltFonts build_font_set(std::string_view language, const FontSources& sources,
                          bool all_families) {
    BuiltFonts built{.set = base_font_set(language, sources), .language_families = {}};
    FontSet& set = built.set;

    auto segoe = load_font_file("segoeui.ttf", language, sources);
    if (segoe) {
        // Copied, not moved: the same pointer is needed again for the fallback entry below.
        set.add_font(std::string(segoe_ui), segoe);
        insert_front(set, proportional_family, std::string(segoe_ui));
        insert_front(set, monospace_family, std::string(segoe_ui));
    }
    system_fonts(set, language, sources);

    std::vector<FallbackFont> fallbacks;
    if (segoe) fallbacks.push_back({std::string(segoe_ui_fallback), segoe});
    const auto chosen = chosen_language_families(language, all_families);
    for (const auto& family : language_families()) {
        if (std::find(chosen.begin(), chosen.end(), family.name) == chosen.end()) continue;
        // The first file that opens stands for the whole family. A family with none is left out of
        // built.language_families, which can therefore be shorter than chosen.
        for (auto file : family.files) {
            if (auto face = load_font_file(file, language, sources)) {
                fallbacks.push_back({std::string(family.name), std::move(face)});
                built.language_families.emplace_back(family.name);
                break;
            }
        }
    }
    // Every symbol font found joins the chain, as none has every symbol:
    // Noto Sans Symbols2 has no arrows, which Symbola has.
    std::vector<std::filesystem::path> symbol_paths;
    // Asks each request itself, since load_font_file would stop at the first one that opens.
    for (const auto& request : requests_for_file("seguisym.ttf", language, std::nullopt)) {
        if (!sources.finder) break;
        auto symbols = open_location(sources.finder->find(request, language), sources);
        if (!symbols || std::find(symbol_paths.begin(), symbol_paths.end(), symbols->path()) != symbol_paths.end()) {
            continue;
        }
        // Recorded before naming, so size() - 1 counts from 0 over distinct paths: if only the
        // second and third requests find files, they become "symbols-0" and "symbols-1".
        symbol_paths.push_back(symbols->path());
        fallbacks.push_back({"symbols-" + std::to_string(symbol_paths.size() - 1), std::move(symbols)});
    }
    append_fallbacks(set, fallbacks);
    return built;
}

bool FontBuildState::needs_build(std::string_view language, bool all_families) const {
    return !chosen_ || all_ != all_families ||
           *chosen_ != chosen_language_families(language, all_families);
}

// needs_build changes nothing itself and answers true until this has run once.
void FontBuildState::record(std::string_view language, bool all_families) {
    chosen_ = chosen_language_families(language, all_families);
    all_ = all_families;
    ++builds_;
}

}  // namespace harvel::ui::text
