/*
 * Makes the pairing code and judges what is typed against it. `new_code` replaces the code
 * together with its counts. `check` looks at the spacing of the address first, then at the code's
 * expiry, then at the tries left, and only then compares. The times of the last tries outlive the
 * code, so a new code does not lift the spacing.
 */
#include "remote/devices/pairing.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ipc/token.h"
#include "platform/offscreen/offscreen.h"
#include "remote/devices/secrets.h"

namespace harvel::remote {

namespace {

constexpr std::uint64_t code_range = 100'000'000;
constexpr std::size_t code_digits = 8;

std::string digits_only(std::string_view typed) {
    std::string digits;
    for (char c : typed) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

}  // namespace

std::expected<std::string, std::string> PairingState::new_code() {
    auto bytes = random_bytes(sizeof(std::uint64_t));
    if (!bytes) return std::unexpected(bytes.error());
    std::uint64_t number = 0;
    // The last byte ends up highest: bytes 1, 2 and six zeros give 513, which is padded to
    // "00000513".
    for (std::size_t at = bytes->size(); at-- > 0;) number = (number << 8) | (*bytes)[at];
    std::string digits = std::to_string(number % code_range);
    digits.insert(0, code_digits - digits.size(), '0');
    code_ = Code{digits, clocks_.monotonic() + life_, {}, 0};
    paired_.reset();
    return digits;
}

PairOutcome PairingState::check(std::string_view typed, const std::string& address) {
    const Monotonic::time_point now = clocks_.monotonic();
    // A refused try leaves the recorded time alone, so an address trying every half second still
    // gets through once a second.
    if (auto last = last_try_.find(address); last != last_try_.end() && now - last->second < pairing_spacing) {
        return TooSoon{};
    }
    // A full table drops the addresses whose second has passed; if all are recent the try is
    // refused, which bounds the map.
    if (last_try_.size() >= addresses_kept) {
        std::erase_if(last_try_, [&](const auto& entry) { return now - entry.second >= pairing_spacing; });
        if (last_try_.size() >= addresses_kept) return TooSoon{};
    }
    last_try_[address] = now;
    if (!code_ || now >= code_->expires) {
        code_.reset();
        return NoCode{};
    }
    std::uint8_t& attempts = code_->attempts[address];
    if (attempts >= tries_per_address) return WrongCode{0};
    if (ipc::texts_match_secretly(digits_only(typed), code_->digits)) {
        code_.reset();
        return Paired{};
    }
    // The first wrong try leaves 4, the fifth 0. `attempts` lives inside `code_`, so its value is
    // copied before the reset below can destroy it.
    const std::uint8_t before = attempts++;
    if (++code_->failures >= tries_per_code) code_.reset();
    return WrongCode{static_cast<std::uint8_t>(tries_per_address - 1 - before)};
}

std::optional<CodeOnOffer> PairingState::current() const {
    const Monotonic::time_point now = clocks_.monotonic();
    if (!code_ || now >= code_->expires) return std::nullopt;
    return CodeOnOffer{code_->digits, code_->expires - now};
}

void PairingState::cancel() {
    code_.reset();
    paired_.reset();
}

std::chrono::seconds pairing_life_of_process() {
    static const std::chrono::seconds life = [] {
        const char* shortened = std::getenv("QRV_PAIRING_LIFE");
        if (!platform::offscreen_mode() || shortened == nullptr) return pairing_life;
        unsigned seconds = 0;
        const char* end = shortened + std::strlen(shortened);
        const auto [stop, error] = std::from_chars(shortened, end, seconds);
        if (error != std::errc() || stop != end || seconds == 0) return pairing_life;
        return std::chrono::seconds(seconds);
    }();
    return life;
}

}  // namespace harvel::remote
