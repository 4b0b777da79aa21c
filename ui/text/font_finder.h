#pragma once
// The fonts of this system, found through fontconfig: a family asked by
// name (answered only when fontconfig has that family or an alias of it),
// the desktop's sans and monospace fonts for a language, and the first
// installed font that holds a character. FONTCONFIG_FILE chooses another
// configuration, as fontconfig itself reads it. The scan happens once, when
// the finder is made; make it before the first frame or on a job.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ui/text/font_files.h"

namespace harvel::ui::text {

struct FontLocation {
    std::filesystem::path path;
    int index = 0;  // the face within a collection
    std::string family;
};

class FontFinder {
public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    std::optional<FontLocation> find(const FontRequest& request, std::string_view language) const;
    std::optional<FontLocation> desktop_sans(std::string_view language) const;
    std::optional<FontLocation> desktop_monospace(std::string_view language) const;
    // The first font of the sorted "sans-serif" list for the language whose
    // charset holds the character.
    std::optional<FontLocation> covering(char32_t c, std::string_view language) const;

private:
    struct Config;
    std::unique_ptr<Config> config_;
    mutable std::mutex mutex_;
};

// The process's finder over the system's fontconfig, made by its first
// user (the scan takes a while: before the first frame or on a job).
std::shared_ptr<const FontFinder> system_font_provider();

// Our language codes in fontconfig's words ("zh-hans" is "zh-cn").
std::string fontconfig_language(std::string_view language);

}  // namespace harvel::ui::text
