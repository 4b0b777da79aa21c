#pragma once
// Texts kept for the life of the process, each stored once: built-in menu
// labels, queue and theme names, which live for the run anyway. Never
// hand it anything the user typed (an address may carry a password): the
// store never lets go of a text. Any thread; one lock guards the store.

#include <cstddef>
#include <string_view>

namespace harvel::ui::chrome {

// The stored text equal (byte for byte) to `text`, stored now if new; the
// view stays good until the process ends.
std::string_view shared_text(std::string_view text);

// How many texts the store holds.
std::size_t shared_text_count();

}  // namespace harvel::ui::chrome
