#pragma once
// Every clipboard read and write of the process, through one guard: the
// program's own calls and the window toolkit's take it alike, so they
// never overlap. In an off-screen test run the real clipboard is never
// touched: copies are logged, and reads and the change number come from
// the file QRV_TEST_CLIPBOARD names (its text and its modification time).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::platform::clipboard {

// The most of a text a read keeps (its start): a larger text is cut there.
inline constexpr std::size_t text_limit = 64u << 20;

// Held while it lives; a guard that was not taken holds nothing.
class Guard {
public:
    Guard(Guard&& other) noexcept;
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard();
    explicit operator bool() const { return held_; }

private:
    friend Guard lock();
    explicit Guard(bool held) : held_(held) {}
    bool held_;
};

// Waits at most 0.5 s for the guard; when it stays busy, says so in the log.
Guard lock();

// True when the text is on the clipboard (or an off-screen run took it).
bool copy_text(std::string_view text);
std::optional<std::string> read_text();
// Changes whenever the clipboard's content changes.
std::uint64_t sequence_number();

// Nothing when an off-screen run took the text (and logged it); else the
// text back, for a real copy.
std::optional<std::string> offscreen_copy_hook(bool offscreen, std::string text);

// QRV_TEST_CLIPBOARD's file, by its path.
std::optional<std::string> test_file_text(const char* path);
std::uint64_t test_file_sequence(const char* path);

}  // namespace harvel::platform::clipboard
