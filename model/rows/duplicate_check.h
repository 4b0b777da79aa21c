#pragma once
// What happens when an added address is already in the list. The check
// decides; the application carries out the removal, the question or the
// opening it names, so the rule can be read (and tried) without a window.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/url.h"
#include "model/records/item.h"

namespace harvel::model {

// The settings' "duplicate_action" values; any other value asks.
enum class DuplicateAction : std::uint8_t { Ask = 0, Numbered = 1, Overwrite = 2, OpenExisting = 3 };

// A row the application removes before the new one is added.
struct RowRemoval {
    std::uint64_t row = 0;
    bool with_files = false;

    bool operator==(const RowRemoval&) const = default;
};

struct DuplicateVerdict {
    enum class Step : std::uint8_t {
        GoOn,          // add the request (after `removal`, when there is one)
        Ask,           // hold the request in the duplicate-link dialog
        OpenExisting,  // show the finished row or resume it; nothing is added
    };
    Step step = Step::GoOn;
    std::optional<std::uint64_t> duplicate;  // the row already holding the address
    std::optional<RowRemoval> removal;

    bool operator==(const DuplicateVerdict&) const = default;
};

// Each address text to the position of its first row, for a batch of adds
// that would otherwise search the whole list once each.
using AddressIndex = std::unordered_map<std::string, std::size_t>;
AddressIndex index_addresses(std::span<const Item> list);

// `second_run` is the one-shot mark of a request the dialog sends again:
// it skips the search once and is always cleared.
DuplicateVerdict check_duplicate(std::span<const Item> list, const engine::Url& address,
                                 std::uint8_t duplicate_action, bool& second_run,
                                 const AddressIndex* index = nullptr);

}  // namespace harvel::model
