#pragma once
// "Batch download": an address with one "*" where a running number or
// letter goes, the range that fills it, an optional sign-in, and the check
// of those inputs. The check is kept with the inputs it was made from and
// made again only once one of them changed, so a range of 100,000
// addresses is built once, not every frame. The window (ui/batch/) edits
// this state; OK hands a `BatchResult` to the App (batch_outcome.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/url.h"
#include "model/records/item.h"
#include "model/transfer/batch_proposal.h"

namespace harvel::app {

// The most addresses one batch makes.
inline constexpr std::uint64_t most_batch_files = 100'000;

// What the check reads: the address and the four range boxes.
struct BatchInputs {
    std::string address;
    bool letters = false;
    std::string from;
    std::string to;
    std::string size;
    bool operator==(const BatchInputs&) const = default;
};

// The check of some inputs: the addresses in range order, else the error
// (English; the window translates it).
struct BatchCheck {
    BatchInputs inputs;
    std::vector<engine::Url> addresses;
    std::string error;
};

// What OK hands over: the addresses and the sign-in, present only when
// "Use authorization" is ticked and a login typed.
struct BatchResult {
    std::vector<engine::Url> addresses;
    std::optional<model::RowLogin> sign_in;
};

struct BatchDialog {
    std::string address;
    std::string from = "0";
    std::string to = "10";
    std::string size = "1";
    std::string login;
    std::string password;
    bool letters = false;
    bool use_auth = false;
    bool started = false;   // the first frame was drawn
    bool focus_to = false;  // "To:" takes the focus with its text selected
    bool to_front = false;  // the window is brought to the front next frame
    std::optional<BatchCheck> checked;

    // A clipboard link's pattern: its address, its first and last numbers,
    // its width kept within 1 to 10, the "To:" box to be selected.
    static BatchDialog from_pattern(const model::clipbatch::Pattern& pattern);
};

// The inputs of the check as the boxes hold them now.
BatchInputs batch_inputs(const BatchDialog& dialog);
// The check of these inputs, whatever the dialog cached.
BatchCheck check_batch_inputs(const BatchInputs& inputs);
// The dialog's check: the cached one while its inputs are unchanged.
const BatchCheck& batch_check(BatchDialog& dialog);

// The radio buttons: choosing the other mode resets From and To ("0" and
// "10" for numbers, "a" and "z" for letters); the mode already set
// changes nothing.
void choose_batch_mode(BatchDialog& dialog, bool letters);
// A letter box after an edit: its ASCII letters only, then the first.
void keep_first_letter(std::string& text);
// One step of a letter box's arrows: the next or previous letter, staying
// at A and Z (a and z); an empty box steps from a.
std::string step_letter(std::string_view text, int step);

// OK's outcome, once the dialog's check found at least one address.
std::optional<BatchResult> batch_result(BatchDialog& dialog);

// The preview: the names of the first, second and last addresses and how
// many there are. Second and last only with two or more (with two both
// show the second).
struct BatchPreview {
    std::optional<std::string> first;
    std::optional<std::string> second;
    std::optional<std::string> last;
    std::size_t count = 0;
};
BatchPreview batch_preview(const std::vector<engine::Url>& addresses);

}  // namespace harvel::app
