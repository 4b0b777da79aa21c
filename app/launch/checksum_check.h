#pragma once
// The checksum window's check of a finished file, on a thread of its own:
// the file's digest, compared with what the user typed once both are in
// one form, a notice when the window was closed meanwhile, and the
// outcome in the window's slot with a wake. Hashing a large file takes
// long, so the window never waits for it.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/hash.h"

namespace harvel::app::launch {

struct ChecksumOutcome {
    bool failed = false;
    // The file's digest in lower-case hexadecimal, or why it could not be read.
    std::string text;

    bool operator==(const ChecksumOutcome&) const = default;
};

using ChecksumSlot = ResultSlot<ChecksumOutcome>;

struct ChecksumCheck {
    std::filesystem::path file;
    engine::HashAlgo algo = engine::HashAlgo::Sha256;
    std::string expected;  // as the user typed it
    // Set by the window when it closes before the check ends: the check
    // then tells its result in a notice.
    std::shared_ptr<std::atomic<bool>> notice_wanted;
    std::shared_ptr<ChecksumSlot> slot;
};

// The typed value in the file digest's form: trimmed, a leading
// algorithm name and its ":" (as `Hash::to_text` writes them) dropped,
// the hexadecimal lower-cased. Without it a good file would not "match"
// a value pasted in capitals or with its prefix.
std::string comparable_checksum(std::string_view typed);

// The check on the caller's thread: hash, the notice when wanted, fill the
// slot, then wake.
void run_checksum_check(const ChecksumCheck& check, const WakeFunction& wake);

// The same on a thread of its own ("checksum").
void spawn_checksum_check(ChecksumCheck check, WakeFunction wake);

}  // namespace harvel::app::launch
