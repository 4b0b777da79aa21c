#pragma once
// Queues: a named, ordered list of download ids with a limit on how many
// run at once, and the schedule that says when the queue starts and stops
// and what happens once it is done. The list holds two built-in queues.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/choice_sink.h"
#include "json/container_sinks.h"
#include "json/record_sink.h"

namespace harvel::model {

enum class TurnOff : std::uint8_t { ShutDown, Sleep, Hibernate };

// Hour, minute and second as the scheduler's time picker gives them; the
// record keeps any three bytes.
using TimeOfDay = std::array<std::uint8_t, 3>;
// Year, month and day; need not be a real date.
using OnceDate = std::tuple<std::int32_t, std::uint32_t, std::uint32_t>;

inline constexpr std::size_t days_in_week = 7;

struct Schedule {
    bool start_on_startup = false;
    std::optional<TimeOfDay> start_at;
    std::array<bool, days_in_week> days{true, true, true, true, true, true, true};  // Sunday first
    std::optional<TimeOfDay> stop_at;
    std::optional<std::uint32_t> retries;
    std::optional<OnceDate> once;
    std::optional<std::string> open_when_done;
    bool hang_up = false;
    bool exit_when_done = false;
    std::optional<TurnOff> turn_off;
    bool force_close = false;
    bool wake = false;

    bool operator==(const Schedule&) const = default;
};

// A new queue runs this many downloads at once.
inline constexpr std::uint32_t default_files_at_once = 4;

struct Queue {
    std::string name;
    std::uint32_t files_at_once = default_files_at_once;
    std::vector<std::uint64_t> items;  // row ids in queue order
    bool sync = false;  // a synchronization queue keeps its completed rows
    Schedule schedule;

    bool running = false;  // never stored

    // A new queue: no items, the default schedule, not running.
    static Queue create(std::string name, bool sync);

    // Puts `id` after every other member; nothing when it is not one.
    void move_to_back(std::uint64_t id);

    bool operator==(const Queue&) const = default;
};

inline constexpr std::string_view main_queue_name = "Main download queue";
inline constexpr std::string_view sync_queue_name = "Synchronization queue";

// The two queues a list starts with, in this order.
std::vector<Queue> builtin_queues();

}  // namespace harvel::model

namespace harvel::json {

template <>
struct ChoiceNames<model::TurnOff> {
    static constexpr std::array<std::string_view, 3> names{"ShutDown", "Sleep", "Hibernate"};
};

template <>
struct RecordFields<model::Schedule> {
    using R = model::Schedule;
    static constexpr std::string_view name = "Schedule";
    static constexpr std::tuple fields{
        field<&R::start_on_startup>("start_on_startup"),
        field<&R::start_at>("start_at"),
        field<&R::days>("days"),
        field<&R::stop_at>("stop_at"),
        field<&R::retries>("retries"),
        field<&R::once>("once"),
        field<&R::open_when_done>("open_when_done"),
        field<&R::hang_up>("hang_up"),
        field<&R::exit_when_done>("exit_when_done"),
        field<&R::turn_off>("turn_off"),
        field<&R::force_close>("force_close"),
        field<&R::wake>("wake"),
    };
};

template <>
struct RecordFields<model::Queue> {
    using R = model::Queue;
    static constexpr std::string_view name = "Queue";
    static constexpr std::tuple fields{required_field<&R::name>("name"),
                                       required_field<&R::files_at_once>("files_at_once"),
                                       required_field<&R::items>("items"), required_field<&R::sync>("sync"),
                                       field<&R::schedule>("schedule")};
};

}  // namespace harvel::json
