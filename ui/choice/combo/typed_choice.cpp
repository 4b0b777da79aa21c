/*
 * Turns the characters typed in a frame into the index of a matching choice. typed_choice cleans
 * the typed text and joins it to a record kept in the widget store under a child id of the owner,
 * so calls in successive frames with the same owner build up one prefix. It then lower-cases the
 * choices as well, because find_from compares bytes exactly.
 */
#include "ui/choice/combo/typed_choice.h"

#include <vector>

#include "engine/naming/unicode_text.h"
#include "platform/text_paths.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::choice::winui {
namespace {

// Every character of the prefix is its first one: one key, once or more.
bool one_key_repeated(std::string_view prefix) {
    // The first character's size serves as stride and divisor, so the prefix must not be empty;
    // typed_choice returns earlier when nothing was typed.
    const engine::Utf8Char first = engine::utf8_char_at(prefix, 0);
    for (std::size_t at = first.size; at < prefix.size(); at += first.size)
        if (prefix.substr(at, first.size) != prefix.substr(0, first.size)) return false;
    return prefix.size() % first.size == 0;
}

}  // namespace

std::string typed_search_text(std::string_view typed) {
    std::string kept;
    bool only_space = true;
    for (std::size_t at = 0; at < typed.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(typed, at);
        const bool control = c.value < 0x20 || (c.value >= 0x7F && c.value <= 0x9F);
        if (!control) {
            kept.append(typed.substr(at, c.size));
            if (!engine::is_white_space(c.value)) only_space = false;
        }
        at += c.size;
    }
    return only_space ? std::string() : kept;
}

std::optional<std::size_t> find_from(std::span<const std::string> lowered, std::string_view search,
                                     std::size_t start) {
    const std::size_t n = lowered.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The remainder wraps the search: with 4 choices and start 4, the first candidate is 0. An
        // empty list never gets here, so n is not zero.
        const std::size_t candidate = (start + i) % n;
        if (lowered[candidate].starts_with(search)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::size_t> typed_choice(WidgetUi& ui, memory::UiId owner, std::span<const std::string> shown,
                                        std::size_t current) {
    const std::string typed = typed_search_text(memory::ui_input::typed_text(ui.input()));
    // Returns before the record is touched, so a space in a frame of its own neither joins the
    // prefix nor renews its time.
    if (typed.empty() || shown.empty()) return std::nullopt;
    const double now = memory::ui_input::input_time(ui);
    const memory::UiId slot = memory::child_id(owner, "typed");
    memory::TypedRecord record = ui.store().get<memory::TypedRecord>(slot).value_or(memory::TypedRecord{});
    // Must run before the time is overwritten below, or no pause would ever be seen.
    if (now - record.time > typed_pause) record.prefix.clear();
    record.prefix += platform::unicode_lower(typed);
    record.time = now;
    ui.store().put(slot, record);

    std::vector<std::string> lowered;
    lowered.reserve(shown.size());
    for (const std::string& text : shown) lowered.push_back(platform::unicode_lower(text));
    // "aa" searches "a" from the choice after the current one, while "ab" starts at the current
    // one, which therefore stays chosen as long as it still matches.
    const bool repeated = one_key_repeated(record.prefix);
    const std::string_view search =
        repeated ? std::string_view(record.prefix).substr(0, engine::utf8_char_at(record.prefix, 0).size)
                 : std::string_view(record.prefix);
    // No current choice: the search starts at the top.
    const std::size_t start = current >= shown.size() ? 0 : (repeated ? current + 1 : current);
    return find_from(lowered, search, start);
}

}  // namespace harvel::ui::choice::winui
