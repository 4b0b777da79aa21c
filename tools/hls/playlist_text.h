#pragma once
// The line and value readers that every HLS playlist goes through, master
// or media. A playlist comes from any server, so each reader has a bound
// (lines, line length, attributes) and answers nothing rather than a guess.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::tools::hls {

inline constexpr std::size_t max_lines = 100'000;
inline constexpr std::size_t max_tag_line_bytes = 16'384;
inline constexpr std::size_t max_attributes = 64;

// A value read from a tag: absent when the text is not such a value at all,
// bad when it is one the playlist may not carry (which refuses the whole
// playlist).
enum class ReadState { Absent, Value, Bad };
template <class T>
struct Reading {
    ReadState state = ReadState::Absent;
    T value{};
    static Reading absent() { return {}; }
    static Reading bad() { return {ReadState::Bad, {}}; }
    static Reading of(T value) { return {ReadState::Value, std::move(value)}; }
};

using AttributeMap = std::map<std::string, std::string, std::less<>>;

bool has_non_ascii(std::string_view text);

// Lines cut at CR LF, CR or LF, views into `text`. None for text that is not
// UTF-8, that holds a control character other than tab, CR and LF (or
// U+007F, U+0085, U+2028, U+2029), or that has more than `max_lines` lines.
std::optional<std::vector<std::string_view>> split_playlist_lines(std::string_view text);

// True for FairPlay, PlayReady or Adobe Access markers, SAMPLE-AES keys,
// key formats other than "identity", and key lines that do not read.
bool is_protected_playlist(std::string_view text, const std::vector<std::string_view>& lines);

// NAME=value and NAME="quoted value" pairs of one tag line (the tag's own
// name is passed over, as it ends in ":" rather than "="). A malformed pair
// is skipped; none for a line over `max_tag_line_bytes` or with more than
// `max_attributes` pairs.
std::optional<AttributeMap> parse_attribute_list(std::string_view line);

// A decimal number with optional sign, point and exponent, or inf,
// infinity, nan in any case; bad for an underscore, a non-ASCII byte or a
// value that is not finite.
Reading<double> parse_decimal(std::string_view text);

}  // namespace harvel::tools::hls
