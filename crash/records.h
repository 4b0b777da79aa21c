#pragma once
// The four JSON records the application sends its crash monitor: what it
// is (Session), a panic, a freeze with the window thread's use meanwhile
// (Freeze, Busy) and what it is doing (AppState). Written compactly with
// the keys in the order below; read strictly: one object, keys in any
// order, unknown keys skipped, a repeated key, a wrong type or a value out
// of the field's range refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/record_sink.h"

namespace harvel::crash {

struct Session {
    std::string version;
    std::string commit;
    std::string install;  // how this copy was installed
    std::string os;
    std::string os_version;
    std::string arch;
    std::string language;  // the interface language setting
    bool dark = false;
    std::uint32_t pid = 0;
    std::string exe;
    std::int64_t started = 0;  // seconds since the Unix epoch
    std::string renderer;      // empty until the window's renderer is known
    // Why the monitor's socket is not in its first place (another user's
    // folder stood there, say); empty when it is.
    std::string socket_note;

    bool operator==(const Session&) const = default;
};

struct Panic {
    std::string message;
    std::string location;
    std::string thread;
    std::string backtrace;

    bool operator==(const Panic&) const = default;
};

struct Busy {
    std::uint64_t wall_ms = 0;
    std::uint64_t cpu_ms = 0;
    std::optional<std::uint64_t> faults;  // none when they could not be counted

    bool operator==(const Busy&) const = default;
};

struct Freeze {
    std::uint32_t ui_thread = 0;  // 0 when not known
    bool main = false;
    std::uint64_t seconds = 0;
    std::optional<Busy> busy;  // none when the use could not be measured
    std::string step;          // the frame stage

    bool operator==(const Freeze&) const = default;
};

struct AppState {
    std::uint64_t downloads = 0;
    std::uint64_t running = 0;
    std::uint64_t queues = 0;
    std::vector<std::string> windows;  // shown in the last frame, sorted
    float scale = 1;  // compared as a number: a NaN scale never equals one sent before

    bool operator==(const AppState&) const = default;
};

// The record as the body of its frame; none when a text is not UTF-8.
std::optional<std::string> write_session(const Session& session);
std::optional<std::string> write_panic(const Panic& panic);
std::optional<std::string> write_freeze(const Freeze& freeze);
std::optional<std::string> write_app_state(const AppState& state);

// The monitor's readers; none for a bad body.
std::optional<Session> read_session(std::string_view body);
std::optional<Panic> read_panic(std::string_view body);
std::optional<Freeze> read_freeze(std::string_view body);
std::optional<AppState> read_app_state(std::string_view body);

}  // namespace harvel::crash

namespace harvel::json {

template <>
struct RecordFields<crash::Session> {
    using S = crash::Session;
    static constexpr std::string_view name = "Session";
    static constexpr std::tuple fields{
        required_field<&S::version>("version"),
        required_field<&S::commit>("commit"),
        required_field<&S::install>("install"),
        required_field<&S::os>("os"),
        required_field<&S::os_version>("os_version"),
        required_field<&S::arch>("arch"),
        required_field<&S::language>("language"),
        required_field<&S::dark>("dark"),
        required_field<&S::pid>("pid"),
        required_field<&S::exe>("exe"),
        required_field<&S::started>("started"),
        field<&S::renderer>("renderer"),
        field<&S::socket_note>("socket_note"),
    };
};

template <>
struct RecordFields<crash::Panic> {
    using P = crash::Panic;
    static constexpr std::string_view name = "Panic";
    static constexpr std::tuple fields{
        required_field<&P::message>("message"), required_field<&P::location>("location"),
        required_field<&P::thread>("thread"), required_field<&P::backtrace>("backtrace")};
};

template <>
struct RecordFields<crash::Busy> {
    using B = crash::Busy;
    static constexpr std::string_view name = "Busy";
    static constexpr std::tuple fields{required_field<&B::wall_ms>("wall_ms"),
                                       required_field<&B::cpu_ms>("cpu_ms"),
                                       field<&B::faults>("faults")};
};

template <>
struct RecordFields<crash::Freeze> {
    using F = crash::Freeze;
    static constexpr std::string_view name = "Freeze";
    static constexpr std::tuple fields{
        required_field<&F::ui_thread>("ui_thread"), field<&F::main>("main"),
        required_field<&F::seconds>("seconds"), field<&F::busy>("busy"), field<&F::step>("step")};
};

template <>
struct RecordFields<crash::AppState> {
    using A = crash::AppState;
    static constexpr std::string_view name = "AppState";
    static constexpr std::tuple fields{
        required_field<&A::downloads>("downloads"), required_field<&A::running>("running"),
        required_field<&A::queues>("queues"), required_field<&A::windows>("windows"),
        required_field<&A::scale>("scale")};
};

}  // namespace harvel::json
