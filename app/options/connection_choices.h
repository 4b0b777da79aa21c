#pragma once
// The Connection page's decisions without drawing: the cap that turning
// "Allow more than 32 connections" off puts on the typed count and every
// exception, the exceptions table's rows (the user's own first, then the
// limits the engine learned for other servers, "2 (auto)"), what a
// frame's clicks and keys do to the exceptions, and the DNS combo box's
// rows and picks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/options/options_state.h"

namespace harvel::app::options {

// The most connections a download has while many connections are off.
inline constexpr std::uint32_t usual_connections_maximum = 32;

// Called when the box goes from on to off: a typed count of 33 or more
// becomes "32" (other texts stay as typed), and every exception above 32
// gets 32.
void cap_to_usual_connections(std::string& connections_text, model::Settings& working);

// The rows of the exceptions table, and how many of them (from the top)
// are the user's own.
struct ExceptionRows {
    std::vector<std::vector<std::string>> rows;
    std::size_t own = 0;
};
ExceptionRows exception_rows(const model::Settings& working,
                             const std::vector<std::pair<std::string, std::uint32_t>>& learned);

// The selected row when it is one of the user's own exceptions.
std::optional<std::size_t> valid_exception_selection(const OptionsState& state);

struct ExceptionsInput {
    bool new_clicked = false;
    bool edit_clicked = false;
    bool delete_clicked = false;
    bool activated = false;
    bool delete_pressed = false;
};
void act_on_exceptions(OptionsState& state, const ExceptionsInput& input);

// "The system's DNS", the built-in providers by name, "Another DNS...".
std::vector<std::string> dns_choice_rows();
std::size_t dns_choice_shown(const model::Settings& working);
// The pick of row `index` written into the working copy; true when the DNS
// settings window is to open after it.
bool pick_dns_choice(model::Settings& working, std::size_t index);

}  // namespace harvel::app::options
