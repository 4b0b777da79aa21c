#pragma once
// The pairing code on offer: 8 random digits that work for 600 s and once.
// Each address gets 5 comparisons per code and one try a second, and a
// code survives 20 wrong ones in all. The remote control uses the state
// under its pairing lock; nothing here locks.

#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "remote/devices/clocks.h"

namespace harvel::remote {

inline constexpr std::chrono::seconds pairing_life{600};
inline constexpr std::chrono::seconds pairing_spacing{1};
inline constexpr std::uint8_t tries_per_address = 5;
inline constexpr std::uint8_t tries_per_code = 20;
// Past this many addresses the ones that may try again are forgotten.
inline constexpr std::size_t addresses_kept = 256;

struct Paired {
    bool operator==(const Paired&) const = default;
};
struct WrongCode {
    std::uint8_t left = 0;
    bool operator==(const WrongCode&) const = default;
};
struct NoCode {
    bool operator==(const NoCode&) const = default;
};
struct TooSoon {
    bool operator==(const TooSoon&) const = default;
};
using PairOutcome = std::variant<Paired, WrongCode, NoCode, TooSoon>;

struct CodeOnOffer {
    std::string code;
    Monotonic::duration left{};
};

class PairingState {
public:
    explicit PairingState(Clocks clocks = {}, std::chrono::seconds life = pairing_life)
        : clocks_(std::move(clocks)), life_(life) {}

    // Replaces the code on offer; fails only when no random bytes came.
    std::expected<std::string, std::string> new_code();
    // `address` is the peer's IP address without its port.
    PairOutcome check(std::string_view typed, const std::string& address);
    void note_paired(std::string name) { paired_ = std::move(name); }
    // The code while it lasts, with the time it has left.
    std::optional<CodeOnOffer> current() const;
    const std::optional<std::string>& paired() const { return paired_; }
    void cancel();

private:
    struct Code {
        std::string digits;
        Monotonic::time_point expires;
        std::map<std::string, std::uint8_t> attempts;
        std::uint8_t failures = 0;
    };

    Clocks clocks_;
    std::chrono::seconds life_;
    std::optional<Code> code_;
    std::optional<std::string> paired_;
    std::map<std::string, Monotonic::time_point> last_try_;
};

// The code's life: 600 s, or fewer seconds given by QRV_PAIRING_LIFE under
// QRV_OFFSCREEN=1, for the window tests.
std::chrono::seconds pairing_life_of_process();

}  // namespace harvel::remote
