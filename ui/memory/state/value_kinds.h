#pragma once
// The kinds of value the store keeps: small plain records copied in and out
// whole. A kind is its C++ type, so a number and a flag under one id are
// two values, and a position is never read back as a pair. Shared slots are
// kept as `std::shared_ptr<T>`: a get copies the reference only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harvel::ui::memory {

struct Flag {
    bool value = false;
    bool operator==(const Flag&) const = default;
};
// Points, lines or pixels per point, as the id's user says.
struct Number {
    float value = 0;
    bool operator==(const Number&) const = default;
};
// A position or an offset in points.
struct PairValue {
    float x = 0, y = 0;
    bool operator==(const PairValue&) const = default;
};
// A window's outer position in points.
struct Position {
    float x = 0, y = 0;
    bool operator==(const Position&) const = default;
};
struct ScrollPair {
    float x = 0, y = 0;
    bool operator==(const ScrollPair&) const = default;
};
struct Rectangle {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rectangle&) const = default;
};
// A rectangle with the pixels per point it was taken at.
struct WindowRect {
    Rectangle rect;
    float pixels_per_point = 1;
    bool operator==(const WindowRect&) const = default;
};
struct Placement {
    Position position;
    float pixels_per_point = 1;
    bool operator==(const Placement&) const = default;
};
struct Count {
    std::uint32_t value = 0;
    bool operator==(const Count&) const = default;
};
// A window's pass counter.
struct FrameNumber {
    std::uint64_t value = 0;
    bool operator==(const FrameNumber&) const = default;
};
struct Counter {
    std::uint64_t value = 0;
    bool operator==(const Counter&) const = default;
};
// Seconds of the input clock.
struct Time {
    double value = 0;
    bool operator==(const Time&) const = default;
};
struct Index {
    std::size_t value = 0;
    bool operator==(const Index&) const = default;
};
// A widget's id; 0 is none where the id's user says so.
struct WidgetId {
    std::uint64_t value = 0;
    bool operator==(const WidgetId&) const = default;
};
// A clipboard read's number.
struct Ticket {
    std::uint64_t value = 0;
    bool operator==(const Ticket&) const = default;
};
// A native window: its X window id.
struct WindowHandle {
    unsigned long value = 0;
    bool operator==(const WindowHandle&) const = default;
};
struct Date {
    std::chrono::year_month_day value;
    bool operator==(const Date&) const = default;
};
// Key codes, one byte each in the host's key numbering.
struct KeyList {
    std::vector<std::uint8_t> keys;
    bool operator==(const KeyList&) const = default;
};
struct MenuKeys {
    std::optional<std::size_t> first;
    std::optional<std::size_t> second;
    bool operator==(const MenuKeys&) const = default;
};
// A type-ahead prefix and when it was typed.
struct TypedRecord {
    std::string prefix;
    double time = 0;
    bool operator==(const TypedRecord&) const = default;
};
// The caption drawn last in a window and the pass it was drawn in.
struct CaptionRecord {
    std::string text;
    Rectangle rect;
    std::uint64_t pass = 0;
    bool operator==(const CaptionRecord&) const = default;
};
struct FrameRecord {
    Rectangle rect;
    std::optional<std::string> title;
    bool operator==(const FrameRecord&) const = default;
};
// One showing of a popup: where it began, when it was shown last, the
// close timer and whether it had the focus during this showing.
struct ShowRecord {
    std::uint64_t begin_frame = 0;
    std::uint64_t last_frame = 0;
    bool timer_running = false;
    double timer_start = 0;
    bool had_focus = false;
    bool operator==(const ShowRecord&) const = default;
};

}  // namespace harvel::ui::memory
