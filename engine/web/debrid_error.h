#pragma once
// Why a premium-link service refused or failed a request, as its answer
// told us. Carried inside SiteError's Service reason, so the user's sentence
// can say what to do about each one; Other keeps the service's own words.
// The display text is the user's short form (the service's name goes in
// front); the debug text names the kind with its payload for the log.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

struct DebridError {
    // The order is stable: the sentence and property tables key on it.
    enum class Kind : std::uint8_t {
        SignIn,
        NeedsApproval,
        AccountBlocked,
        NotPremium,
        HostDown,
        LimitReached,
        TooManyActive,
        IpRefused,
        FileUnavailable,
        FileRefused,
        PasswordNeeded,
        TooManyRequests,
        ServiceDown,
        TorrentUnavailable,
        UnsafeName,  // `text` is the file name
        Other,       // `text` is the service's own words
    };

    Kind kind = Kind::Other;
    std::string text{};
    // TooManyRequests: the wait the service named, when it named one. The
    // pacing bounds every wait to an hour, far inside the type's range.
    std::optional<std::chrono::nanoseconds> wait{};

    // Lower case, no full stop, in the interface language; the wait is
    // never shown.
    std::string display_text() const;
    // "SignIn", "TooManyRequests(Some(1.5s))", "Other(\"a \\\"b\\\"\")":
    // fixed, untranslated, for log lines.
    std::string debug_text() const;
    bool operator==(const DebridError&) const = default;
};

inline constexpr std::size_t debrid_error_kind_count = 16;

// The kind's name as the debug text spells it.
std::string_view debrid_error_kind_name(DebridError::Kind kind);

}  // namespace harvel::engine
