/*
 * Reads a file name as one volume of a multi-volume set, giving the set's name, the volume's
 * number and its style. Marks are searched in a lowered copy, while the base is cut from the name
 * as given, so both must have the same length. The .rar endings are tried first, then .r with two
 * digits, then .7z. or .zip. with three; the first form that fits decides.
 */
#include "extract/volumes/volume_name.h"

#include <algorithm>
#include <limits>

#include "i18n/text_pieces.h"

namespace harvel::extract {
namespace {

constexpr std::string_view rar_tail = ".rar";
constexpr std::string_view part_mark = ".part";
constexpr std::string_view old_rar_mark = ".r";
constexpr std::size_t old_rar_digits = 2;
// r00 is the set's second volume.
constexpr std::uint32_t old_rar_first_number = 2;
constexpr std::size_t numbered_digits = 3;

// The empty check matters because all_of is true for no characters, and "Movie.part.rar" would
// then count as numbered.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, within 32 bits.
std::optional<std::uint32_t> number_of(std::string_view digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot wrap however long the digits are.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The name without its last `tail_bytes` bytes, in the case given.
std::string base_before(std::string_view name, std::size_t tail_bytes) {
    return std::string(name.substr(0, name.size() - tail_bytes));
}

}  // namespace

std::optional<Volume> parse_volume_name(std::string_view name) {
    const std::string lowered = i18n::ascii_lower(name);
    const std::string_view low(lowered);
    if (low.ends_with(rar_tail)) {
        const std::string_view stem = low.substr(0, low.size() - rar_tail.size());
        if (const auto at = stem.rfind(part_mark); at != std::string_view::npos) {
            const std::string_view digits = stem.substr(at + part_mark.size());
            if (all_digits(digits)) {
                // For "Movie.part2.rar" the mark is at 5, so 10 of 15 bytes are cut, leaving
                // "Movie" and 2. A number beyond 32 bits refuses the name instead of falling
                // through to the plain .rar case.
                const auto number = number_of(digits);
                if (!number) return std::nullopt;
                return Volume{base_before(name, low.size() - at), *number, VolumeStyle::PartRar};
            }
        }
        return Volume{base_before(name, rar_tail.size()), 1, VolumeStyle::OldRar};
    }
    if (const auto at = low.rfind(old_rar_mark); at != std::string_view::npos) {
        const std::string_view digits = low.substr(at + old_rar_mark.size());
        if (digits.size() == old_rar_digits && all_digits(digits)) {
            // Two digits always fit, so number_of has a value here: r00 gives 2 and r99 gives 101.
            return Volume{base_before(name, low.size() - at), *number_of(digits) + old_rar_first_number,
                          VolumeStyle::OldRar};
        }
    }
    for (const std::string_view mark : {std::string_view(".7z."), std::string_view(".zip.")}) {
        const auto at = low.rfind(mark);
        if (at == std::string_view::npos) continue;
        const std::string_view digits = low.substr(at + mark.size());
        if (digits.size() == numbered_digits && all_digits(digits)) {
            return Volume{base_before(name, low.size() - at), *number_of(digits), VolumeStyle::Numbered};
        }
    }
    return std::nullopt;
}

}  // namespace harvel::extract
