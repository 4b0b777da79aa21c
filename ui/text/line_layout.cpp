// Bidi runs, font and script pieces, HarfBuzz shaping, placement.

#include "ui/text/line_layout.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace harvel::ui::text {

namespace {

constexpr int unset = -1;

// A stretch with one face and one script, as one hb_shape call takes. Both positions count UTF-16
// units of the whole text.
struct Piece {
    int32_t start;
    int32_t length;
    int face;
    UScriptCode script;
};

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// Marks, joiners, selectors and controls go with the character before them
// so that a mark is shaped with its base and a joiner keeps its effect.
bool sticks_to_neighbour(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
    const auto category = u_charType(c);
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
           category == U_COMBINING_SPACING_MARK || category == U_CONTROL_CHAR;
}

// These do not tell which script's rules to shape by: spaces and digits are common, and many marks
// inherit.
bool is_neutral_script(UScriptCode script) {
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_INVALID_CODE;
}

struct Itemized {
    std::vector<int> face;  // per UTF-16 unit
    std::vector<UScriptCode> script;
};

// Two passes settle the gaps: forward, each takes the value before it; backward, a gap at the
// start takes the first known value. With -1 as none, {-1, 2, -1, 0} becomes {-1, 2, 2, 0} and
// then {2, 2, 2, 0}. The fallback is used only when nothing was known.
template <typename T>
void fill_unset_from_neighbours(std::vector<T>& values, T none, T fallback) {
    // Forward from the last known value, then the start from the first one.
    T last = none;
    for (auto& v : values) {
        if (v == none) v = last; else last = v;
    }
    T first = none;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (*it == none) *it = first; else first = *it;
    }
    for (auto& v : values) {
        if (v == none) v = fallback;
    }
}

// Chooses a face and a script for each character and writes both to all its units, so a surrogate
// pair is never split between pieces. faces must not be empty, since index 0 is the last resort.
Itemized itemize(const UChar* text, int32_t length, const std::vector<const FontFace*>& faces,
                 std::vector<char32_t>& missing) {
    Itemized out{std::vector<int>(length, unset),
                 std::vector<UScriptCode>(length, USCRIPT_INVALID_CODE)};
    int previous_face = unset;
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c = 0;
        U16_NEXT(text, i, length, c);
        int face = unset;
        // Marks and joiners are neither looked up nor reported missing; their face stays unset
        // until the fill below gives them their neighbour's.
        if (!sticks_to_neighbour(c)) {
            for (std::size_t f = 0; f < faces.size(); ++f) {
                if (faces[f]->has_char(static_cast<char32_t>(c))) {
                    face = static_cast<int>(f);
                    break;
                }
            }
            if (face == unset) {
                if (std::find(missing.begin(), missing.end(), c) == missing.end()) {
                    missing.push_back(static_cast<char32_t>(c));
                }
                // A character no face has stays with the face before it, so it does not cut the
                // piece in two.
                face = previous_face == unset ? 0 : previous_face;
            }
            previous_face = face;
        }
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        if (U_FAILURE(status) || is_neutral_script(script)) script = USCRIPT_INVALID_CODE;
        for (int32_t unit = at; unit < i; ++unit) {
            out.face[unit] = face;
            out.script[unit] = script;
        }
    }
    // After this every face is a valid index, which line_extents and lay_out_line rely on.
    fill_unset_from_neighbours(out.face, unset, 0);
    fill_unset_from_neighbours(out.script, USCRIPT_INVALID_CODE, USCRIPT_COMMON);
    return out;
}

std::vector<Piece> pieces_of(const Itemized& items, int32_t start, int32_t length) {
    std::vector<Piece> pieces;
    for (int32_t i = start; i < start + length; ++i) {
        if (!pieces.empty() && pieces.back().face == items.face[i] &&
            pieces.back().script == items.script[i]) {
            ++pieces.back().length;
        } else {
            pieces.push_back({i, 1, items.face[i], items.script[i]});
        }
    }
    return pieces;
}

hb_script_t hb_script_of(UScriptCode script) {
    const char* tag = uscript_getShortName(script);
    return tag ? hb_script_from_string(tag, -1) : HB_SCRIPT_COMMON;
}

struct Extents {
    float ascent = 0;
    float height = 0;
};

// The descender is negative in HarfBuzz, hence the sign. With 768, -192 and a gap of 64, all in
// 64ths, the ascent is 12 pixels and the height 12 + 3 + 1 = 16.
Extents extents_of(const FontFace& face, float pixel_size) {
    hb_font_extents_t e{};
    if (!hb_font_get_h_extents(face.shaping_font(pixel_size), &e)) return {};
    const float ascent = static_cast<float>(e.ascender) / 64.0f;
    const float descent = static_cast<float>(-e.descender) / 64.0f;
    return {ascent, ascent + descent + static_cast<float>(e.line_gap) / 64.0f};
}

// The lead face counts even when it draws nothing, so an empty line has its height; other faces
// count only when a character uses them. Ascent and height grow separately: 12 and 16 with 14 and
// 15 give 14 and 16.
Extents line_extents(const std::vector<const FontFace*>& faces, const Itemized& items,
                     const LineRequest& request) {
    Extents line = extents_of(*faces.front(), request.pixel_size);
    std::vector<bool> used(faces.size(), false);
    for (int f : items.face) used[static_cast<std::size_t>(f)] = true;
    for (std::size_t f = 1; f < faces.size(); ++f) {
        if (!used[f]) continue;
        const Extents e = extents_of(*faces[f], request.pixel_size);
        line.ascent = std::max(line.ascent, e.ascent);
        line.height = std::max(line.height, e.height);
    }
    if (!request.mode.smooth) {
        line.ascent = std::round(line.ascent);
        line.height = std::round(line.height);
    }
    return line;
}

}  // namespace

// Splits the text by direction, then by face and script, shapes each piece and sets the glyphs
// from left to right on one pen. Without faces, or with a size out of range, it returns before
// measuring; an empty text still gets its ascent and height. The glyphs point at faces the FontSet
// owns, so they must not be used after those are gone.
LaidOutLine lay_out_line(const FontSet& fonts, const LineRequest& request) {
    LaidOutLine line;
    line.pixel_size = request.pixel_size;
    line.pixels_per_point = request.pixels_per_point > 0 ? request.pixels_per_point : 1.0f;
    line.smooth = request.mode.smooth;
    const auto faces = fonts.faces(request.family);
    // Below a pixel nothing can be seen; past the pages' size nothing fits
    // on them (and not a number is neither).
    if (faces.empty() || !(request.pixel_size >= 1.0f && request.pixel_size <= max_pixel_size)) {
        return line;
    }

    const icu::UnicodeString u16 = icu::UnicodeString::fromUTF8(
        icu::StringPiece(request.text.data(), static_cast<int32_t>(request.text.size())));
    const UChar* text = u16.getBuffer();
    const int32_t length = u16.length();
    const Itemized items = itemize(text, length, faces, line.missing);
    // HarfBuzz names clusters by UTF-16 unit; carets count scalar values.
    std::vector<std::uint32_t> scalar_at(static_cast<std::size_t>(length) + 1, 0);
    // Both halves of a surrogate pair get the same number, and the extra entry past the end gets
    // the total. For a letter, a surrogate pair and a letter the units map to 0, 1, 1, 2 and the
    // end to 3.
    for (int32_t unit = 0, scalar = 0; unit < length; ++scalar) {
        const int32_t at = unit;
        U16_FWD_1(text, unit, length);
        for (int32_t u = at; u < unit; ++u) scalar_at[static_cast<std::size_t>(u)] = static_cast<std::uint32_t>(scalar);
        scalar_at[static_cast<std::size_t>(unit)] = static_cast<std::uint32_t>(scalar + 1);
    }
    const Extents extents = line_extents(faces, items, request);
    line.ascent_px = extents.ascent;
    line.height_px = extents.height;
    if (length == 0) return line;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_openSized(length, 0, &status));
    ubidi_setPara(bidi.get(), text, length, request.rtl ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
    const int32_t runs = ubidi_countRuns(bidi.get(), &status);
    // ICU calls do nothing once the status holds a failure, so one check here covers all three.
    if (U_FAILURE(status)) return line;

    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    const std::string language(request.language);
    const hb_language_t hb_language =
        language.empty() ? hb_language_get_default() : hb_language_from_string(language.c_str(), -1);
    float pen = 0;
    for (int32_t run = 0; run < runs; ++run) {
        int32_t start = 0;
        int32_t run_length = 0;
        const bool rtl = ubidi_getVisualRun(bidi.get(), run, &start, &run_length) == UBIDI_RTL;
        auto pieces = pieces_of(items, start, run_length);
        // Visual runs come left to right, but the pieces inside follow the text, so in a
        // right-to-left run the last piece stands leftmost.
        if (rtl) std::reverse(pieces.begin(), pieces.end());
        for (const auto& piece : pieces) {
            const FontFace& face = *faces[static_cast<std::size_t>(piece.face)];
            hb_buffer_clear_contents(buffer.get());
            // The whole text goes in, with the piece marked by offset and length: HarfBuzz then
            // sees the letters on either side, so Arabic can join across pieces, and its clusters
            // count from the start of the text.
            hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(text), length,
                                static_cast<unsigned>(piece.start), piece.length);
            hb_buffer_set_direction(buffer.get(), rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(buffer.get(), hb_script_of(piece.script));
            hb_buffer_set_language(buffer.get(), hb_language);
            unsigned flags = HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES;
            if (piece.start == 0) flags |= HB_BUFFER_FLAG_BOT;
            if (piece.start + piece.length == length) flags |= HB_BUFFER_FLAG_EOT;
            hb_buffer_set_flags(buffer.get(), static_cast<hb_buffer_flags_t>(flags));
            hb_shape(face.shaping_font(request.pixel_size), buffer.get(), nullptr, 0);

            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
            for (unsigned g = 0; g < count; ++g) {
                float advance = static_cast<float>(pos[g].x_advance) / 64.0f;
                float x_offset = static_cast<float>(pos[g].x_offset) / 64.0f;
                float y_offset = static_cast<float>(pos[g].y_offset) / 64.0f;
                if (!request.mode.smooth) {
                    // Each advance is rounded by itself, so the pen stays on whole pixels: two of
                    // 7.4 move it 14, not 14.8.
                    advance = std::round(advance);
                    x_offset = std::round(x_offset);
                    y_offset = std::round(y_offset);
                }
                const auto cluster = std::min<std::size_t>(info[g].cluster, static_cast<std::size_t>(length));
                // Here y runs down from the top of the line while HarfBuzz offsets run up: an
                // ascent of 12 and an offset of 3 give y 9. The pen range leaves x_offset out, so
                // a shifted glyph keeps its own advance box.
                line.glyphs.push_back({&face, info[g].codepoint, pen + x_offset, line.ascent_px - y_offset,
                                       scalar_at[cluster], pen, pen + advance, rtl});
                pen += advance;
            }
        }
    }
    line.width_px = pen;
    return line;
}

}  // namespace harvel::ui::text
