#pragma once
// One opened font: its bytes, the FreeType face that rasterises it and the
// HarfBuzz face that shapes with it. Faces are shared by the font sets that
// list them and by the glyph pages' keys, and never change once opened.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ui/text/text_error.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct hb_face_t hb_face_t;
typedef struct hb_font_t hb_font_t;

namespace harvel::ui::text {

// Reads a font file whole; none when it cannot be read. Without one a
// face maps its file; tests count opens through their own.
using FontOpener = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// The process's FreeType library, started by the first caller. When it
// cannot start, "text: FreeType unavailable (…)" is logged once.
std::expected<FT_Library, TextError> freetype();

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    std::uint32_t id() const { return id_; }
    const std::filesystem::path& path() const { return path_; }
    int index() const { return index_; }
    const std::string& family() const { return family_; }
    bool has_char(char32_t c) const;

    // The HarfBuzz font at a pixel size (scale in 1/64 pixel). Window thread.
    hb_font_t* shaping_font(float pixel_size) const;
    FT_Face freetype_face() const { return ft_; }
    unsigned units_per_em() const { return upem_; }

private:
    friend std::shared_ptr<FontFace> open_face(const std::filesystem::path&, int, const FontOpener&);
    FontFace() = default;

    std::uint32_t id_ = 0;
    std::filesystem::path path_;
    int index_ = 0;
    std::string family_;
    std::string bytes_;  // an opener's copy, or empty when mapped
    const void* mapped_ = nullptr;
    std::size_t mapped_size_ = 0;
    FT_Face ft_ = nullptr;
    hb_face_t* hb_face_ = nullptr;
    hb_font_t* hb_nominal_ = nullptr;  // for coverage questions, any thread
    unsigned upem_ = 1000;
    mutable std::map<int, hb_font_t*> shaping_fonts_;  // by size in 1/64 pixel
};

// Opens one face of a font file: it must be a TrueType or OpenType font (a
// collection's face `index`) whose head, hhea, maxp and cmap tables read.
// A file that can't be read is none, silently; a file that isn't such a
// font logs "fonts: {path} is not a TrueType or OpenType font, passed over"
// the first time that path fails in the process.
std::shared_ptr<FontFace> open_face(const std::filesystem::path& path, int index,
                                    const FontOpener& opener);

// Faces already opened, by file and face index, so that one file serves
// every name it is listed under and a rebuild reads nothing again. Failures
// are not kept: a file that appears later is found.
class FaceCache {
public:
    std::shared_ptr<FontFace> open(const std::filesystem::path& path, int index,
                                   const FontOpener& opener);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces_;
};

}  // namespace harvel::ui::text
