// Opening font files with FreeType and HarfBuzz. FreeType's library object
// is not safe for concurrent face creation, so opening and closing faces is
// serialised; a face's own rasterising stays on the window thread.

#include "ui/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-ot.h>
#include <hb.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

#include "logging/logger.h"

namespace harvel::ui::text {

namespace {

// Turns a font file into a FontFace that keeps the file's bytes together with the FreeType and
// HarfBuzz objects reading them. open_face takes the bytes from the opener or a read-only mapping,
// checks that they hold an sfnt font, and only then builds the HarfBuzz side; a step that fails
// returns null, and the destructor releases whatever was set up. Neither library copies the bytes,
// so they have to outlive both. FaceCache holds a strong reference to each face it opened, keeping
// it alive as long as the cache.
constexpr std::string_view log_target = "harvel::ui::text";

std::mutex& library_mutex() {
    static std::mutex mutex;
    return mutex;
}

// insert() reports whether the path was new, so testing and recording are one step under the lock.
bool first_failure_of(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    return reported.insert(path.string()).second;
}

// With a null buffer and a length of 0, FreeType only reports the table's size and loads nothing.
bool has_table(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

bool is_sfnt_font(FT_Face face) {
    return FT_IS_SFNT(face) && has_table(face, TTAG_head) && has_table(face, TTAG_hhea) &&
           has_table(face, TTAG_maxp) && has_table(face, TTAG_cmap);
}

// The file mapped read-only: a CJK collection is some 20 MiB, of which a
// UI needs a few pages.
struct Mapping {
    const void* address = nullptr;
    std::size_t size = 0;
};
std::optional<Mapping> map_font_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    void* address = MAP_FAILED;
    // A directory can be opened read-only and mmap refuses a length of 0, so both are ruled out
    // here and address stays MAP_FAILED.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        address = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    // A mapping outlives its descriptor, so closing the file first is fine, and it covers the
    // failure path too.
    if (address == MAP_FAILED) return std::nullopt;
    return Mapping{address, static_cast<std::size_t>(st.st_size)};
}

}  // namespace

std::expected<FT_Library, TextError> freetype() {
    // A static initialiser runs once even under concurrent callers, so a failure is kept as well
    // and no later call tries again.
    static const std::expected<FT_Library, TextError> library = []() -> std::expected<FT_Library, TextError> {
        FT_Library lib = nullptr;
        if (const FT_Error error = FT_Init_FreeType(&lib); error != 0) {
            const char* why = FT_Error_String(error);
            logging::logger(log_target)
                ->error("text: FreeType unavailable ({})", why ? why : std::to_string(error));
            return std::unexpected(TextError::freetype_unavailable);
        }
        return lib;  // lives as long as the process: faces are never all gone
    }();
    return library;
}

// HarfBuzz and FreeType objects go before the bytes they read; bytes_, being a member, is freed
// after this body. The null tests serve faces that open_face gave up on halfway.
FontFace::~FontFace() {
    for (auto& [size, font] : shaping_fonts_) hb_font_destroy(font);
    if (hb_nominal_) hb_font_destroy(hb_nominal_);
    if (hb_face_) hb_face_destroy(hb_face_);
    if (ft_) {
        std::lock_guard lock(library_mutex());
        FT_Done_Face(ft_);
    }
    if (mapped_) ::munmap(const_cast<void*>(mapped_), mapped_size_);
}

// Reads only the immutable hb_nominal_, never the shaping_fonts_ map. Glyph 0 is the missing-glyph
// box, so it counts as not having the character.
bool FontFace::has_char(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(hb_nominal_, c, &glyph) && glyph != 0;
}

// The rounded scale is also the map key: 13.0 gives 832, and 13.005 gives 832.32, which rounds to
// the same font. The face keeps ownership, so callers must not destroy the result. The map is
// filled without a lock.
hb_font_t* FontFace::shaping_font(float pixel_size) const {
    const int scale = static_cast<int>(std::lround(pixel_size * 64.0f));
    auto [it, inserted] = shaping_fonts_.try_emplace(scale, nullptr);
    if (inserted) {
        it->second = hb_font_create(hb_face_);
        hb_font_set_scale(it->second, scale, scale);
        hb_font_make_immutable(it->second);
    }
    return it->second;
}

std::shared_ptr<FontFace> open_face(const std::filesystem::path& path, int index,
                                    const FontOpener& opener) {
    static std::atomic<std::uint32_t> next_id{1};
    auto library = freetype();
    if (!library) return nullptr;
    std::shared_ptr<FontFace> face(new FontFace);
    if (opener) {
        auto bytes = opener(path);
        if (!bytes) return nullptr;
        face->bytes_ = std::move(*bytes);
    } else {
        const auto mapping = map_font_file(path);
        if (!mapping) return nullptr;
        face->mapped_ = mapping->address;
        face->mapped_size_ = mapping->size;
    }
    // Taken only after the bytes have moved into the face, because both libraries keep this
    // pointer and moving a short string changes its address.
    const char* data = face->mapped_ ? static_cast<const char*>(face->mapped_) : face->bytes_.data();
    const std::size_t size = face->mapped_ ? face->mapped_size_ : face->bytes_.size();
    face->path_ = path;
    face->index_ = index;
    bool usable = false;
    {
        std::lock_guard lock(library_mutex());
        usable = FT_New_Memory_Face(*library, reinterpret_cast<const FT_Byte*>(data),
                                    static_cast<FT_Long>(size), index, &face->ft_) == 0;
    }
    usable = usable && is_sfnt_font(face->ft_);
    if (!usable) {
        if (first_failure_of(path)) {
            logging::logger(log_target)
                ->warn("fonts: {} is not a TrueType or OpenType font, passed over", path.string());
        }
        return nullptr;
    }
    face->id_ = next_id.fetch_add(1);
    face->family_ = face->ft_->family_name ? face->ft_->family_name : "";
    // FreeType sets units_per_EM for scalable faces only; 1000 matches the member's default.
    face->upem_ = face->ft_->units_per_EM ? face->ft_->units_per_EM : 1000;
    // No destroy callback is given: the blob borrows bytes that the FontFace itself releases.
    hb_blob_t* blob = hb_blob_create(data, static_cast<unsigned>(size), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    face->hb_face_ = hb_face_create(blob, static_cast<unsigned>(index));
    // hb_face_ holds its own reference to the blob, so this drops only the local one.
    hb_blob_destroy(blob);
    face->hb_nominal_ = hb_font_create(face->hb_face_);
    hb_font_make_immutable(face->hb_nominal_);
    return face;
}

std::shared_ptr<FontFace> FaceCache::open(const std::filesystem::path& path, int index,
                                          const FontOpener& opener) {
    // Held while the file opens, so two threads asking for one face open it once, and requests for
    // other files wait too. An opener must not call back into the same cache.
    std::lock_guard lock(mutex_);
    auto key = std::make_pair(path.string(), index);
    // The opener is not part of the key: a cached face is returned whichever opener is passed.
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    auto face = open_face(path, index, opener);
    if (face) faces_.emplace(std::move(key), face);
    return face;
}

}  // namespace harvel::ui::text
