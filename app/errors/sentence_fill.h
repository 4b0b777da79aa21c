#pragma once
// How the error sentences fill their placeholders: a value marked isolated
// is wrapped as one left-to-right run whenever the translated template or
// the value holds right-to-left letters, every other value goes in as it
// is; so an English sentence carries no invisible characters. Any address
// inside an inserted text loses its password first.

#include <initializer_list>
#include <string>
#include <string_view>

namespace harvel::app::errors {

struct Slot {
    Slot(std::string_view name, std::string_view value, bool isolated = false)
        : name(name), value(value), isolated(isolated) {}
    std::string_view name;
    std::string_view value;
    bool isolated;
};

// `template_text` is already translated; a "{name}" without a slot stays.
std::string fill(std::string_view template_text, std::initializer_list<Slot> slots);

// `text` with the password of every "scheme://user:password@" in it removed.
std::string without_passwords(std::string_view text);

}  // namespace harvel::app::errors
