#include "app/batch/batch_dialog.h"

#include <algorithm>

#include "app/helpers/batch_ranges.h"
#include "engine/http/retry_rules.h"
#include "engine/naming/file_name.h"
#include "engine/naming/unicode_text.h"
#include "i18n/whole_number.h"
#include "model/rows/typed_address.h"

namespace harvel::app {
namespace {

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }

std::optional<char> first_letter(std::string_view box) {
    const auto found = std::ranges::find_if(box, ascii_letter);
    if (found == box.end()) return std::nullopt;
    return *found;
}

char in_case_of(char letter, char model) {
    const char lower = upper(letter) ? static_cast<char>(letter - 'A' + 'a') : letter;
    return upper(model) ? static_cast<char>(lower - 'a' + 'A') : lower;
}

// The pieces that replace the "*", or the error.
struct Pieces {
    std::vector<std::string> pieces;
    std::string error;
};

Pieces letter_pieces(const BatchInputs& inputs) {
    const std::optional<char> from = first_letter(inputs.from);
    const std::optional<char> to = first_letter(inputs.to);
    if (!from || !to) return {{}, "Type a letter in From and in To"};
    const char last = in_case_of(*to, *from);
    if (last < *from) return {{}, "From must come before To"};
    return {batch_letters(static_cast<char32_t>(*from), static_cast<char32_t>(last)), {}};
}

Pieces number_pieces(const BatchInputs& inputs) {
    const auto from = i18n::parse_whole_number(inputs.from);
    const auto to = i18n::parse_whole_number(inputs.to);
    if (!from || !to) return {{}, "Type a number in From and in To"};
    if (*to < *from) return {{}, "From must come before To"};
    // to − from + 1 > most, without the + 1 wrapping at 2^64 − 1.
    if (*to - *from >= most_batch_files) return {{}, "That is more than 100,000 files: make the range smaller"};
    return {batch_numbers(*from, *to, wildcard_digits(inputs.size)), {}};
}

}  // namespace

BatchDialog BatchDialog::from_pattern(const model::clipbatch::Pattern& pattern) {
    BatchDialog dialog;
    dialog.address = pattern.pattern;
    dialog.from = std::to_string(pattern.from);
    dialog.to = std::to_string(pattern.to);
    dialog.size = std::to_string(std::clamp<std::uint32_t>(pattern.width, 1, largest_wildcard_digits));
    dialog.focus_to = true;
    return dialog;
}

BatchInputs batch_inputs(const BatchDialog& dialog) {
    return {dialog.address, dialog.letters, dialog.from, dialog.to, dialog.size};
}

BatchCheck check_batch_inputs(const BatchInputs& inputs) {
    BatchCheck check{inputs, {}, {}};
    const std::string_view address = engine::trim_white_space(inputs.address);
    const std::size_t star = address.find('*');
    if (star == std::string_view::npos) {
        check.error = "Put a * in the address where the numbers or letters go";
        return check;
    }
    if (address.find('*', star + 1) != std::string_view::npos) {
        check.error = "Use one * only";
        return check;
    }
    Pieces pieces = inputs.letters ? letter_pieces(inputs) : number_pieces(inputs);
    if (!pieces.error.empty()) {
        check.error = std::move(pieces.error);
        return check;
    }
    const std::string_view prefix = address.substr(0, star);
    const std::string_view suffix = address.substr(star + 1);
    check.addresses.reserve(pieces.pieces.size());
    std::string text;
    for (const std::string& piece : pieces.pieces) {
        text.assign(prefix).append(piece).append(suffix);
        auto url = model::parse_address(text);
        if (url && engine::is_supported_url(*url)) check.addresses.push_back(std::move(*url));
    }
    if (check.addresses.empty()) check.error = "The address must start with http://, https:// or ftp://";
    return check;
}

const BatchCheck& batch_check(BatchDialog& dialog) {
    BatchInputs inputs = batch_inputs(dialog);
    if (!dialog.checked || dialog.checked->inputs != inputs) dialog.checked = check_batch_inputs(inputs);
    return *dialog.checked;
}

void choose_batch_mode(BatchDialog& dialog, bool letters) {
    if (dialog.letters == letters) return;
    dialog.letters = letters;
    dialog.from = letters ? "a" : "0";
    dialog.to = letters ? "z" : "10";
}

void keep_first_letter(std::string& text) {
    const std::optional<char> letter = first_letter(text);
    text = letter ? std::string(1, *letter) : std::string();
}

std::string step_letter(std::string_view text, int step) {
    const char letter = first_letter(text).value_or('a');
    if (step == 0 || text.empty()) return std::string(1, letter);
    const char first = upper(letter) ? 'A' : 'a';
    const int at = std::clamp(letter - first + step, 0, 25);
    return std::string(1, static_cast<char>(first + at));
}

std::optional<BatchResult> batch_result(BatchDialog& dialog) {
    const BatchCheck& check = batch_check(dialog);
    if (check.addresses.empty()) return std::nullopt;
    BatchResult result{check.addresses, std::nullopt};
    if (dialog.use_auth && !dialog.login.empty()) result.sign_in = model::RowLogin{dialog.login, dialog.password};
    return result;
}

BatchPreview batch_preview(const std::vector<engine::Url>& addresses) {
    BatchPreview preview;
    preview.count = addresses.size();
    const auto name = [](const engine::Url& address) {
        return engine::choose_file_name_for_url(address.text(), std::nullopt);
    };
    if (addresses.empty()) return preview;
    preview.first = name(addresses.front());
    if (addresses.size() < 2) return preview;
    preview.second = name(addresses[1]);
    preview.last = name(addresses.back());
    return preview;
}

}  // namespace harvel::app
