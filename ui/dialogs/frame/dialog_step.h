#pragma once
// What one frame of a dialog answers: still open, done with an outcome
// (an accepted address, a yes, ...; `std::monostate` when it carries
// nothing), or closed without a choice (the window's close button, the
// drawn caption's, Cancel, Escape, "No"). The owner drops the dialog's
// state on anything but `Open`.

#include <cstdint>
#include <utility>
#include <variant>

namespace harvel::ui::dialogs {

struct Open {
    bool operator==(const Open&) const = default;
};
struct Closed {
    bool operator==(const Closed&) const = default;
};
template <class T>
struct Done {
    T value;
    bool operator==(const Done&) const = default;
};

template <class T = std::monostate>
using DialogStep = std::variant<Open, Done<T>, Closed>;

enum class StepKind : std::uint8_t { open, done, closed };

template <class T>
StepKind kind_of(const DialogStep<T>& step) {
    if (std::holds_alternative<Open>(step)) return StepKind::open;
    return std::holds_alternative<Closed>(step) ? StepKind::closed : StepKind::done;
}

}  // namespace harvel::ui::dialogs
