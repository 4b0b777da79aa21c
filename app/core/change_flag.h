#pragma once
// A "something changed" flag that also counts how often it was raised.
// Whoever acts on the change takes the flag back (the list's saver, at its
// own pace); the count stays, so a reader that keeps something made from
// the list (the main window's rows) knows whether it still holds, whenever
// it looks, without comparing the list itself.

#include <cstdint>

namespace harvel::app {

class ChangeFlag {
public:
    ChangeFlag& operator=(bool changed) {
        if (changed) {
            ++raised_;
            ++edits_;
        }
        changed_ = changed;
        return *this;
    }
    operator bool() const { return changed_; }
    // Counts a change that leaves nothing to save (rows read from the file).
    void count_only() { ++raised_; }
    // How often the flag was raised since the start.
    std::uint64_t raised() const { return raised_; }
    // How often it was raised for something to save.
    std::uint64_t edits() const { return edits_; }

private:
    bool changed_ = false;
    std::uint64_t raised_ = 0;
    std::uint64_t edits_ = 0;
};

}  // namespace harvel::app
