#pragma once
// Why a premium-link service refused to unlock a file, as its answer told
// us. Carried inside SiteError's Service reason, so the user's sentence can
// say what to do about each one; Other keeps the service's own words.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

struct DebridError {
    // The order is stable: the sentence table keys on it.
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
    // TooManyRequests: the wait the service named, when it named one.
    std::optional<std::chrono::seconds> wait{};

    // The short form for logs: the kind's words, or the carried text.
    std::string log_text() const;
    bool operator==(const DebridError&) const = default;
};

}  // namespace harvel::engine
