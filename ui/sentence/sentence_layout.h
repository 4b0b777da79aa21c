#pragma once
// Settings that read as a sentence with fields inside it ("Download
// {files} files at the same time") are laid out from their translated
// template: lines break only at the template's line feeds, each line's
// first text piece and first field sit at the caller's anchors (so English
// looks like the fixed dialog), later pieces follow with the line's gap,
// and a field the translation dropped is still placed after the rest.
// Everything here is in left-to-right terms and draws nothing.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/memory/interaction/area.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::sentence {

using memory::Rect;

struct SentenceControl {
    std::string name;  // the placeholder's name without braces ("kb", "files")
    float width = 0;
    float height = 0;
};

// One line slot; x in left-to-right terms, y absolute.
struct SentenceLine {
    bool align_right = false;  // the first text piece ends at text_x, else starts there
    float text_x = 0;
    float text_y = 0;          // text position of the first text piece
    float control_x = 0;       // the least x of the line's first field
    float control_y = 0;       // top of every field in the line
    float gap = 0;             // space after each piece
    float next_text_y = 0;     // text position of the text pieces after the first
};

struct TextPiece {
    std::string text;
};
struct FieldPiece {
    std::size_t control = 0;
};
using SentencePiece = std::variant<TextPiece, FieldPiece>;

// The template's lines, split into pieces: placeholders naming a control
// become fields, braces around anything else stay text; text pieces are
// trimmed of white space and empty ones dropped.
std::vector<std::vector<SentencePiece>> sentence_pieces(std::string_view text,
                                                        const std::vector<SentenceControl>& controls);

struct SentenceRun {
    float x = 0;
    float y = 0;
    std::string text;
};

struct SentenceLayout {
    std::vector<SentenceRun> runs;  // in drawing order
    std::vector<Rect> fields;       // one per control, in their order
};

// `left` bounds a right-aligned first piece; widths come from `measure`.
SentenceLayout sentence_layout(std::string_view text, const std::vector<SentenceLine>& lines,
                               const std::vector<SentenceControl>& controls, float left,
                               const text::MeasureText& measure);

}  // namespace harvel::ui::sentence
