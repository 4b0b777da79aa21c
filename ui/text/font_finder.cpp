// fontconfig behind the finder. One private configuration per finder, so
// a test's FONTCONFIG_FILE or a rescan never changes another finder's answers.

#include "ui/text/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace harvel::ui::text {

namespace {

// Tahoma comes with the wine font package, whose folder fontconfig's
// default configuration does not scan.
constexpr const char* wine_fonts_folder = "/usr/share/wine/fonts";

// Lets early returns in the lookups free both the request and fontconfig's answer.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::string lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char matters: tolower is undefined for negative values, which the bytes of a
    // non-ASCII family name can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Only the file is required; a missing index stays 0 and a missing family becomes empty. The
// strings belong to the pattern, so the font must stay alive through this call.
std::optional<FontLocation> location_of(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return std::nullopt;
    }
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcChar8* family = nullptr;
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    return FontLocation{.path = reinterpret_cast<const char*>(file),
                        .index = index,
                        .family = family ? reinterpret_cast<const char*>(family) : ""};
}

// A font without a charset holds nothing. An empty probe passes for any font that has one, as
// all_of is true on an empty range.
bool holds(FcPattern* font, std::u32string_view probe) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
    return std::all_of(probe.begin(), probe.end(),
                       [charset](char32_t c) { return FcCharSetHasChar(charset, c) == FcTrue; });
}

// Any of the font's family names (a font may carry several) is accepted.
bool answers_family(FcPattern* font, const std::vector<std::string>& accepted) {
    FcChar8* family = nullptr;
    // Walks the family values by position until fontconfig has no more. Case is ignored on both
    // sides, and an empty accepted list refuses every font.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        const std::string name = lower(reinterpret_cast<const char*>(family));
        for (const auto& want : accepted) {
            if (lower(want) == name) return true;
        }
    }
    return false;
}

// States preferences, not a filter: fontconfig ranks fonts by closeness to these values and may
// answer with another family, which is why find checks the answer afterwards.
Pattern request_pattern(std::string_view family, std::string_view language, bool bold) {
    Pattern pattern(FcPatternCreate());
    // A string_view need not end in a null byte, which fontconfig's string calls rely on. The
    // pattern stores its own copy, so this string may end with the function.
    const std::string name(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    const std::string lang = fontconfig_language(language);
    if (!lang.empty()) {
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    return pattern;
}

}  // namespace

// The pointer stays null when fontconfig could not load, and the lookups then answer nothing.
struct FontFinder::Config {
    FcConfig* config = nullptr;
};

// fontconfig tells the two Chinese writing systems apart by region, so the script tags are
// translated. Other tags pass unchanged; for an empty one request_pattern leaves the language out.
std::string fontconfig_language(std::string_view language) {
    if (language == "zh-hans") return "zh-cn";
    if (language == "zh-hant") return "zh-tw";
    return std::string(language);
}

std::shared_ptr<const FontFinder> system_font_provider() {
    // Created by the first call, once even with concurrent callers, so that call bears the cost of
    // loading the fonts.
    static const std::shared_ptr<const FontFinder> finder = std::make_shared<FontFinder>();
    return finder;
}

FontFinder::FontFinder() : config_(std::make_unique<Config>()) {
    // Returns a configuration that the finder owns and that does not become the process's current
    // one, so the destructor has to release it.
    config_->config = FcInitLoadConfigAndFonts();
    // A configuration of its own (FONTCONFIG_FILE) names every folder itself.
    const char* own_config = std::getenv("FONTCONFIG_FILE");
    // An empty FONTCONFIG_FILE counts as unset. The folder is added to this finder's configuration
    // alone.
    if (config_->config && !(own_config && *own_config) &&
        std::filesystem::is_directory(wine_fonts_folder)) {
        FcConfigAppFontAddDir(config_->config, reinterpret_cast<const FcChar8*>(wine_fonts_folder));
    }
}

FontFinder::~FontFinder() {
    if (config_->config) FcConfigDestroy(config_->config);
}

std::optional<FontLocation> FontFinder::find(const FontRequest& request,
                                             std::string_view language) const {
    // Handled before the lock below, because desktop_sans takes mutex_ itself.
    if (request.family.empty()) {
        auto sans = desktop_sans(language);
        return sans;
    }
    if (!config_->config) return std::nullopt;
    std::lock_guard lock(mutex_);
    Pattern pattern = request_pattern(request.family, language, request.bold);
    // The configuration's rules run first, then the defaults fill in what is still unset;
    // fontconfig's matching expects both to have been done.
    FcConfigSubstitute(config_->config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern font(FcFontMatch(config_->config, pattern.get(), &result));
    // Checks the single best match: if Tahoma is missing and fontconfig offers DejaVu Sans, that
    // name is not in {"Tahoma"} and the request counts as unanswered. A font of the right family
    // without the probe characters is refused too.
    if (!font || !answers_family(font.get(), request.accepted) || !holds(font.get(), request.probe)) {
        return std::nullopt;
    }
    return location_of(font.get());
}

// Takes whatever fontconfig ranks first for sans-serif in this language, with no test of family or
// characters.
std::optional<FontLocation> FontFinder::desktop_sans(std::string_view language) const {
    if (!config_->config) return std::nullopt;
    std::lock_guard lock(mutex_);
    Pattern pattern = request_pattern("sans-serif", language, false);
    FcConfigSubstitute(config_->config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The FcTrue asks for trimming, which drops fonts that add no characters to those before them.
    // The first one always stays, and only that one is used.
    FcFontSet* sorted = FcFontSort(config_->config, pattern.get(), FcTrue, nullptr, &result);
    std::optional<FontLocation> first;
    if (sorted && sorted->nfont > 0) {
        // Makes a new pattern that needs its own destroy, while fonts[0] still belongs to sorted.
        FcPattern* font = FcFontRenderPrepare(config_->config, pattern.get(), sorted->fonts[0]);
        if (font) {
            first = location_of(font);
            FcPatternDestroy(font);
        }
    }
    if (sorted) FcFontSetDestroy(sorted);
    return first;
}

std::optional<FontLocation> FontFinder::desktop_monospace(std::string_view language) const {
    if (!config_->config) return std::nullopt;
    std::lock_guard lock(mutex_);
    Pattern pattern = request_pattern("monospace", language, false);
    FcConfigSubstitute(config_->config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The best match is taken as it comes, without the family and probe tests that find applies.
    Pattern font(FcFontMatch(config_->config, pattern.get(), &result));
    if (!font) return std::nullopt;
    return location_of(font.get());
}

// Finds a font for one character. Putting it in the pattern makes fonts that hold it rank better
// but guarantees nothing, so the sorted list is still searched.
std::optional<FontLocation> FontFinder::covering(char32_t c, std::string_view language) const {
    if (!config_->config) return std::nullopt;
    std::lock_guard lock(mutex_);
    Pattern pattern = request_pattern("sans-serif", language, false);
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    // The pattern keeps its own hold on the set, so only the local one is dropped.
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(config_->config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config_->config, pattern.get(), FcFalse, nullptr, &result);
    std::optional<FontLocation> found;
    const std::u32string probe(1, c);
    // Stops at the first font in fontconfig's order that holds c; the condition also copes with a
    // null list.
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        // A font that holds c but names no file leaves found empty, and the search goes on.
        if (holds(sorted->fonts[i], probe)) found = location_of(sorted->fonts[i]);
    }
    // Freed only after the location has been read, since the fonts and their strings belong to
    // this set.
    if (sorted) FcFontSetDestroy(sorted);
    return found;
}

}  // namespace harvel::ui::text
