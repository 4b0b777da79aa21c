/*
 * Lays a parsed theme document over a theme that already holds its parent's values, so a key the
 * document leaves out keeps what was inherited. Seeds go first because one set seed derives a
 * whole palette anew, high contrast follows, and the remaining keys come after both, so a single
 * colour in a table has the last word over a derived one. A value that can't be used leaves its
 * field unchanged, normally with a message. Unknown keys from the different tables are gathered in
 * one UnknownKeys and reported at the end.
 */
#include "ui/theme/files/document_apply.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "ui/theme/derive_palette.h"
#include "ui/theme/files/colour_text.h"

namespace harvel::ui::theme::themefile {
namespace {

std::string named(const std::string& text, std::initializer_list<i18n::NamedValue> values) {
    return i18n::format_named(text, values);
}

// Keys no table knows: a file may hold any number of them, so they become
// one message naming the first ten and the count.
class UnknownKeys {
public:
    // Only the first key's message is kept, since it is shown only when no second key follows.
    // Keys past the tenth are counted but not stored, so memory stays bounded however many a file
    // holds.
    void add(std::string key, std::string message) {
        if (count_ == 0) first_message_ = std::move(message);
        if (keys_.size() < shown) keys_.push_back(std::move(key));
        ++count_;
    }
    void report(std::vector<std::string>& messages) const {
        if (count_ == 0) return;
        // A lone unknown key gets its own exact message, such as "sizes.foo: not a size", in place
        // of the count.
        if (count_ == 1) {
            messages.push_back(first_message_);
            return;
        }
        std::string list;
        for (const auto& key : keys_) list += (list.empty() ? "" : ", ") + key;
        // With 12 unknown keys the list holds ten and ends in ", …"; with exactly ten the count
        // equals the stored keys and nothing is added.
        if (count_ > keys_.size()) list += ", …";
        messages.push_back(
            i18n::format_named(i18n::tr("{count} keys are not theme keys: {keys}"),
                               {{"count", i18n::format_integer(count_)}, {"keys", list}}));
    }

private:
    static constexpr std::size_t shown = 10;
    std::vector<std::string> keys_;
    std::string first_message_;
    std::size_t count_ = 0;
};

// Empty both for a value that isn't a string and for a string that isn't a colour. The type test
// has to come first, as get_ref throws on any other type.
std::optional<Colour> colour_of(const Document& value) {
    if (!value.is_string()) return std::nullopt;
    return palette::parse_color(value.get_ref<const std::string&>());
}

// Pairs a key with a pointer to the member it sets, so one lookup in read_seeds serves all the
// rows.
struct SeedKey {
    std::string_view key;
    Colour Seeds::*field;
};

// "selection" has no row and is handled by a branch of its own in read_seeds. A seed added here
// also needs a line in seeds_of, or deriving would start from its default instead of the palette's
// colour.
constexpr std::array<SeedKey, 8> seed_keys{{{"background", &Seeds::background},
                                            {"surface", &Seeds::surface},
                                            {"header", &Seeds::header},
                                            {"text", &Seeds::text},
                                            {"accent", &Seeds::accent},
                                            {"error", &Seeds::error},
                                            {"warning", &Seeds::warning},
                                            {"success", &Seeds::success}}};

// Takes the seeds back out of a finished palette, so that the ones a document doesn't name keep
// their inherited colour. A table with only "accent" is thus derived from the inherited
// background, text and the rest, plus the new accent.
Seeds seeds_of(const Palette& palette) {
    return {.selection = palette.selection,
            .background = palette.window,
            .surface = palette.field,
            .header = palette.header,
            .text = palette.text,
            .accent = palette.accent,
            .error = palette.error,
            .warning = palette.warning,
            .success = palette.success};
}

// One seeds table onto `seeds`; true when any seed was set.
// Unknown seeds are counted on the first palette's reading only.
bool read_seeds(const Document& table, Seeds& seeds, std::vector<std::string>& notes, UnknownKeys* unknown,
                std::string_view prefix) {
    bool any = false;
    for (const auto& [key, value] : table.items()) {
        // These two hold the per-palette tables, which apply_seeds reads itself; taken as seeds
        // they would be reported as bad colours.
        if (key == "light" || key == "dark") continue;
        const auto colour = colour_of(value);
        // The value is judged before the key, so an unknown seed with an unusable value gets this
        // message and isn't counted as unknown.
        if (!colour) {
            notes.push_back(named(i18n::tr("seeds.{key}: {value} is not a colour"), {{"key", key}, {"value", json_text(value)}}));
            continue;
        }
        if (key == "selection") {
            seeds.selection = *colour;
            any = true;
            continue;
        }
        const auto seed = std::ranges::find(seed_keys, key, &SeedKey::key);
        if (seed == seed_keys.end()) {
            // `unknown` is null while the shared table is read a second time, which keeps each of
            // its unknown seeds from being counted twice.
            if (unknown) unknown->add(std::string(prefix) + key, named(i18n::tr("seeds.{key}: not a seed"), {{"key", key}}));
            continue;
        }
        seeds.*seed->field = *colour;
        any = true;
    }
    return any;
}

// Each palette starts from its current colours, takes the shared seeds and then those of its own
// "light" or "dark" table, so the own table wins. With accent "#ff0000" shared and "#00ff00" under
// "dark", the light palette is derived from red and the dark one from green.
void apply_seeds(Theme& theme, const Document& value, std::vector<std::string>& messages, UnknownKeys& unknown) {
    if (!value.is_object()) {
        messages.push_back(i18n::tr("seeds: not a table"));
        return;
    }
    std::vector<std::string> notes;
    bool first = true;
    for (auto [palette, mode] : {std::pair{&theme.light, "light"}, std::pair{&theme.dark, "dark"}}) {
        Seeds seeds = seeds_of(*palette);
        // The shared table is read for both palettes: its notes once.
        std::vector<std::string> scratch;
        bool any = read_seeds(value, seeds, first ? notes : scratch, first ? &unknown : nullptr, "seeds.");
        if (const auto own = value.find(mode); own != value.end() && own->is_object()) {
            // read_seeds stands left of the "||" so that it runs even when the shared table has
            // already set a seed; the other way round the own table would be skipped.
            any = read_seeds(*own, seeds, notes, &unknown, std::string("seeds.") + mode + ".") || any;
        }
        // A palette for which no seed was set stays as it is. Deriving it anyway would replace
        // inherited colours that were never made from seeds.
        if (any) *palette = derive_palette(seeds);
        first = false;
    }
    // Messages name the seed without its palette, so the same bad value under both "light" and
    // "dark" gives the same text twice; the set lets it through once, in the order first met.
    std::set<std::string> seen;
    for (auto& note : notes) {
        if (seen.insert(note).second) messages.push_back(std::move(note));
    }
}

// Looks each key up among the flags, then the ramps, then the single colours, and the first match
// decides what kind of value is expected. `unknown` may be null, which drops the report of unknown
// colour roles but still applies the known ones.
void apply_colour_table(Palette& palette, std::string_view table, const Document& value,
                        std::vector<std::string>& messages, UnknownKeys* unknown) {
    if (!value.is_object()) {
        messages.push_back(named(i18n::tr("{table}: not a table"), {{"table", table}}));
        return;
    }
    for (const auto& [key, entry] : value.items()) {
        if (const auto flag = std::ranges::find(palette_flags(), key, &PaletteFlag::key);
            flag != palette_flags().end()) {
            if (entry.is_boolean()) {
                palette.*flag->field = entry.get<bool>();
            } else {
                messages.push_back(named(i18n::tr("{table}.{key}: true or false"), {{"table", table}, {"key", key}}));
            }
            continue;
        }
        if (const auto ramp = std::ranges::find(palette_ramps(), key, &PaletteRamp::key);
            ramp != palette_ramps().end()) {
            // Stays empty unless the whole entry is usable: either one colour, which fills all
            // lines, or a list of exactly ramp_lines colours.
            std::optional<Ramp> lines;
            if (const auto one = colour_of(entry)) {
                lines.emplace();
                lines->fill(*one);
            } else if (entry.is_array() && entry.size() == ramp_lines) {
                lines.emplace();
                for (std::size_t i = 0; i < ramp_lines && lines; ++i) {
                    if (const auto colour = colour_of(entry[i])) {
                        (*lines)[i] = *colour;
                    } else {
                        // One bad colour discards the whole list and, through the loop condition,
                        // ends the loop. The inherited ramp then stays whole and is never mixed
                        // with part of a new one.
                        lines.reset();
                    }
                }
            }
            if (lines) {
                palette.*ramp->field = *lines;
            } else {
                messages.push_back(named(i18n::tr("{table}.{key}: one colour or a list of 13 colours"),
                                         {{"table", table}, {"key", key}}));
            }
            continue;
        }
        // The colour is set inside the condition below, ahead of the test of `unknown`, so it is
        // applied on a reading without a collector too. Swapping the two tests would leave the
        // dark palette without the shared colours.
        const auto colour = colour_of(entry);
        if (!colour) {
            messages.push_back(named(i18n::tr("{table}.{key}: {value} is not a colour (#rrggbb or #rrggbbaa)"),
                                     {{"table", table}, {"key", key}, {"value", json_text(entry)}}));
        } else if (!set_palette_color(palette, key, *colour) && unknown) {
            unknown->add(std::string(table) + "." + key,
                         named(i18n::tr("{table}.{key}: not a colour role"), {{"table", table}, {"key", key}}));
        }
    }
}

// The shortest text that reads back as the value ("6", "0.5").
std::string size_text(float value) {
    // The shortest form of any float fits well within 32 characters, so the error code isn't
    // looked at. to_chars writes no terminating zero, hence the string built from two pointers.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, written.ptr};
}

// Two limits apply. Outside 0 to 400, or not a number, the value is refused and the inherited size
// stays; inside them but outside the key's own range it is moved to the nearer end and the message
// gives both figures.
void apply_sizes(Sizes& sizes, const Document& value, std::vector<std::string>& messages, UnknownKeys& unknown) {
    if (!value.is_object()) {
        messages.push_back(i18n::tr("sizes: not a table"));
        return;
    }
    for (const auto& [key, entry] : value.items()) {
        // The type test guards get<double>, which throws on a string. A TOML nan fails both
        // comparisons and is refused here, so it never reaches std::clamp.
        const bool in_range = entry.is_number() && entry.get<double>() >= 0 && entry.get<double>() <= 400;
        if (!in_range) {
            messages.push_back(named(i18n::tr("sizes.{key}: {value} is not a size"), {{"key", key}, {"value", json_text(entry)}}));
            continue;
        }
        // A size the window can't be read at is held to its key's range.
        const auto range = size_range(key);
        // The range is asked for before the key is known to exist, so size_range has to return an
        // ordered pair for unknown keys as well: std::clamp is undefined when low is above high.
        const float given = entry.get<float>();
        const float held = std::clamp(given, range.low, range.high);
        // An unknown key is counted as such even if its value was held, so no message about a
        // range appears for a size that doesn't exist.
        if (!set_size(sizes, key, held)) {
            unknown.add("sizes." + key, named(i18n::tr("sizes.{key}: not a size"), {{"key", key}}));
        } else if (held != given) {
            messages.push_back(named(i18n::tr("sizes.{key}: {value} held to {held} (from {low} to {high})"),
                                     {{"key", key},
                                      {"value", json_text(entry)},
                                      {"held", size_text(held)},
                                      {"low", size_text(range.low)},
                                      {"high", size_text(range.high)}}));
        }
    }
}

// An unknown control, an unknown style and a value that isn't a string all end in the same
// message, which is why no UnknownKeys is passed in.
void apply_controls(Controls& controls, const Document& value, std::vector<std::string>& messages) {
    if (!value.is_object()) {
        messages.push_back(i18n::tr("controls: not a table"));
        return;
    }
    for (const auto& [key, entry] : value.items()) {
        if (entry.is_string() && set_control_style(controls, key, entry.get_ref<const std::string&>())) continue;
        messages.push_back(
            named(i18n::tr("controls.{key}: {value} is not a style of it"), {{"key", key}, {"value", json_text(entry)}}));
    }
}

}  // namespace

void apply_document(Theme& theme, const Document& document, std::vector<std::string>& messages) {
    UnknownKeys unknown;
    if (const auto seeds = document.find("seeds"); seeds != document.end()) apply_seeds(theme, *seeds, messages, unknown);
    if (const auto contrast = document.find("contrast"); contrast != document.end()) {
        // Comparing the JSON value itself is fine for any type: a number or a table equals neither
        // string and ends in the message.
        if (*contrast == "high") {
            apply_high_contrast(theme.light);
            apply_high_contrast(theme.dark);
        } else if (*contrast != "normal") {
            messages.push_back(i18n::tr("contrast: \"normal\" or \"high\""));
        }
    }
    // Byte order puts "colors" and "colours" before "dark" and "light", so a palette's own table
    // overrides the shared one. The keys skipped next are either done above or read by
    // theme_file_read and own_icons.
    for (const auto& [key, value] : document.items()) {
        if (key == "seeds" || key == "contrast" || key == "inherits" || key == "name" || key == "icon-mono") continue;
        if (key == "colors" || key == "colours") {
            apply_colour_table(theme.light, key, value, messages, &unknown);
            apply_colour_table(theme.dark, key, value, messages, nullptr);  // its unknown keys counted once
        } else if (key == "light") {
            apply_colour_table(theme.light, key, value, messages, &unknown);
        } else if (key == "dark") {
            apply_colour_table(theme.dark, key, value, messages, &unknown);
        } else if (key == "sizes") {
            apply_sizes(theme.sizes, value, messages, unknown);
        } else if (key == "controls") {
            apply_controls(theme.controls, value, messages);
        } else if (key == "icons") {
            const auto style = value.is_string() ? parse_icon_style(value.get_ref<const std::string&>()) : std::nullopt;
            if (style) {
                theme.icons = *style;
            } else {
                messages.push_back(named(i18n::tr("icons: {value} is not color, mono or accent"), {{"value", json_text(value)}}));
            }
        } else if (key == "icon-set") {
            if (value.is_string()) {
                // The name is stored as given, without a look at whether such a set exists. The
                // key's mere presence also stops own_icons from using the theme folder's icons.
                theme.icon_set = value.get<std::string>();
            } else {
                messages.push_back(i18n::tr("icon-set: a set's name"));
            }
        } else {
            unknown.add(key, named(i18n::tr("{key}: not a theme key"), {{"key", key}}));
        }
    }
    // Reported after the last table, so that one count covers seeds, colours, sizes and top-level
    // keys together.
    unknown.report(messages);
}

}  // namespace harvel::ui::theme::themefile
