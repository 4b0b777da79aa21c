// The repair works on spans copied out of the module entries and writes
// the new list only once it is whole, so a dump that does not fit anywhere
// passes through untouched.

#include "crash/modules/module_repair.h"

#include <algorithm>
#include <cstring>

#include "i18n/text_pieces.h"

namespace harvel::crash {
namespace {

// Finds the module list and the maps text through the dump's stream directory, and moves a module
// that starts at a later mapping of its file down to the nearest offset 0 mapping of the same path
// below it. mend_spans works on base and size alone; repair_module_list then rebuilds the list
// from the old entries, matched to their spans by index, so spans must stay in entry order, with
// merged ones marked and not erased. Positions are held in 64 bits, so sums of 32-bit fields from
// the dump cannot wrap.
constexpr std::uint32_t dump_signature = 0x504d444d;
constexpr std::uint32_t module_list_type = 4;
constexpr std::uint32_t linux_maps_type = 0x47670009;
constexpr std::size_t module_entry_size = 108;

template <typename T>
std::optional<T> read_at(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    // The first test keeps the subtraction from wrapping below zero; at + sizeof(T) is never
    // formed, so a huge position cannot overflow past the check.
    if (at > bytes.size() || bytes.size() - at < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Checks no bounds: the caller must already know that the value fits at this position.
template <typename T>
void write_at(std::vector<std::uint8_t>& bytes, std::uint64_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

std::optional<std::uint64_t> read_hex(std::string_view text) {
    // One leading plus is accepted, but a "0x" prefix is not, as 'x' is no digit.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        // Tested before the shift, which would push the top four bits out: sixteen significant
        // digits pass, a seventeenth gives none.
        if (value > (UINT64_MAX >> 4)) return std::nullopt;
        value = (value << 4) | digit;
    }
    return value;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

struct Span {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    bool keep = true;
};

// Where the two streams lie, as positions from the start of the dump.
struct Found {
    std::uint64_t module_entry = 0;  // the directory entry's position
    std::uint64_t module_rva = 0;
    std::uint64_t maps_rva = 0;
    std::uint64_t maps_size = 0;
    bool modules = false;
    bool maps = false;
};

std::optional<Found> find_streams(const std::vector<std::uint8_t>& dump) {
    // The sixteen bytes checked here are what makes the two unchecked dereferences below valid.
    if (dump.size() < 16 || read_at<std::uint32_t>(dump, 0) != dump_signature) return std::nullopt;
    const std::uint32_t count = *read_at<std::uint32_t>(dump, 8);
    const std::uint64_t directory = *read_at<std::uint32_t>(dump, 12);
    if (count == 0) return std::nullopt;
    Found found;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t entry = directory + 12 * k;
        const auto type = read_at<std::uint32_t>(dump, entry);
        const auto size = read_at<std::uint32_t>(dump, entry + 4);
        const auto rva = read_at<std::uint32_t>(dump, entry + 8);
        // Also ends the loop early when a damaged count promises more entries than the dump holds.
        if (!type || !size || !rva) return std::nullopt;
        // When a stream type occurs twice, the later directory entry wins.
        if (*type == module_list_type) {
            found.modules = true;
            found.module_entry = entry;
            found.module_rva = *rva;
        } else if (*type == linux_maps_type) {
            // The maps text is later viewed as one block, so its whole range is checked here; the
            // module list is checked as its entries are read.
            if (std::uint64_t{*rva} + *size > dump.size()) return std::nullopt;
            found.maps = true;
            found.maps_rva = *rva;
            found.maps_size = *size;
        }
    }
    if (!found.modules || !found.maps) return std::nullopt;
    return found;
}

std::vector<MapsEntry> read_maps(std::string_view text) {
    std::vector<MapsEntry> entries;
    std::size_t at = 0;
    // With "<=", text that ends in a newline yields one last empty line, which parse_maps_line
    // turns down; at then becomes size + 1 and the loop ends.
    while (at <= text.size()) {
        const auto end = std::min(text.find('\n', at), text.size());
        if (auto entry = parse_maps_line(text.substr(at, end - at))) entries.push_back(std::move(*entry));
        at = end + 1;
    }
    return entries;
}

// Step 6 of the repair over the spans; true when any span changed.
bool mend_spans(std::vector<Span>& spans, const std::vector<MapsEntry>& maps) {
    bool changed = false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::uint64_t start = spans[i].base;
        const std::uint64_t end = start + spans[i].size;
        // Only a mapping that starts exactly at the module's base counts; a module based inside a
        // mapping is left alone.
        const auto at = std::ranges::find(maps, start, &MapsEntry::start);
        // Offset 0 means that the module already starts at its file's beginning, and a path
        // without a leading slash, such as [vdso], names no file.
        if (at == maps.end() || at->offset == 0 || !at->path.starts_with('/')) continue;
        std::optional<std::uint64_t> below;
        for (const MapsEntry& entry : maps)
            if (entry.path == at->path && entry.offset == 0 && entry.start < start)
                below = std::max(below.value_or(0), entry.start);
        if (!below) continue;
        std::optional<std::size_t> target;
        for (std::size_t j = 0; j < spans.size() && !target; ++j)
            if (j != i && spans[j].keep && spans[j].base == *below) target = j;
        if (target) {
            Span& into = spans[*target];
            // Grows the earlier span to cover both, gap included, and never shrinks it: 0x1000
            // with size 0x1000, merged with 0x3000 of size 0x2000, ends at 0x5000 and gets size
            // 0x4000.
            into.size = std::max(into.base + into.size, end) - into.base;
            spans[i].keep = false;
        } else {
            // The end stays put while the base moves: 0x3000 with size 0x1000, moved to 0x1000,
            // gets size 0x3000. A later span of the same file then finds this one as its target
            // and merges into it.
            spans[i].base = *below;
            spans[i].size = end - *below;
        }
        changed = true;
    }
    return changed;
}

}  // namespace

std::optional<MapsEntry> parse_maps_line(std::string_view line) {
    std::vector<std::string_view> pieces;
    // Splits at single spaces and stops after five fields, so the rest of the line is the path
    // with its padding, and spaces within the path survive.
    while (pieces.size() < 5) {
        const auto space = line.find(' ');
        // A line may end right after its fifth field; the path is then empty.
        if (space == std::string_view::npos) {
            pieces.push_back(line);
            line = {};
            break;
        }
        pieces.push_back(line.substr(0, space));
        line.remove_prefix(space + 1);
    }
    if (pieces.size() < 5) return std::nullopt;
    const auto dash = pieces[0].find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto start = read_hex(pieces[0].substr(0, dash));
    const auto offset = read_hex(pieces[2]);
    if (!start || !offset) return std::nullopt;
    return MapsEntry{.path = std::string(trimmed(line)), .start = *start, .offset = *offset};
}

std::vector<std::uint8_t> repair_module_list(std::vector<std::uint8_t> dump) {
    const auto found = find_streams(dump);
    if (!found) return dump;
    const std::string_view text(reinterpret_cast<const char*>(dump.data() + found->maps_rva), found->maps_size);
    if (!i18n::is_utf8(text)) return dump;
    const std::vector<MapsEntry> maps = read_maps(text);

    const auto count = read_at<std::uint32_t>(dump, found->module_rva);
    if (!count) return dump;
    std::vector<Span> spans;
    for (std::uint64_t i = 0; i < *count; ++i) {
        // A four-byte count comes before the entries, which follow without gaps.
        const std::uint64_t entry = found->module_rva + 4 + module_entry_size * i;
        const auto base = read_at<std::uint64_t>(dump, entry);
        const auto size = read_at<std::uint32_t>(dump, entry + 8);
        if (!base || !size) return dump;
        spans.push_back({*base, *size, true});
    }
    if (!mend_spans(spans, maps)) return dump;

    std::vector<std::uint8_t> list(4);
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (!spans[i].keep) continue;
        const std::uint64_t entry = found->module_rva + 4 + module_entry_size * i;
        // The first loop read only twelve bytes of each entry; the copy needs all of them. A
        // merged span can also outgrow the 32-bit size field, and then the dump is returned as it
        // came.
        if (entry + module_entry_size > dump.size() || spans[i].size > UINT32_MAX) return dump;
        const auto first = dump.begin() + static_cast<std::ptrdiff_t>(entry);
        // Copying the whole entry keeps its other fields; only base and size are replaced.
        std::vector<std::uint8_t> copy(first, first + module_entry_size);
        write_at(copy, 0, spans[i].base);
        write_at(copy, 8, static_cast<std::uint32_t>(spans[i].size));
        list.insert(list.end(), copy.begin(), copy.end());
        ++kept;
    }
    // Fills the four bytes reserved at the front, now that the number of kept entries is known.
    write_at(list, 0, kept);
    // The new list is never longer than the old one, whose entries all lay
    // inside the dump.
    std::ranges::copy(list, dump.begin() + static_cast<std::ptrdiff_t>(found->module_rva));
    // The directory has to state the new length: three entries merged into two shrink it from 328
    // to 220 bytes. What lay behind the shorter list stays in place.
    write_at(dump, found->module_entry + 4, static_cast<std::uint32_t>(list.size()));
    return dump;
}

}  // namespace harvel::crash
