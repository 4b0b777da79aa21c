#pragma once
// Turning a file host's link that an account takes into the service's
// direct link. Real-Debrid and Mega-Debrid answer at once (a refused token
// is renewed once), Premiumize with its one file, AllDebrid perhaps after
// preparing a delayed link (up to 600 s), TorBox after fetching the file
// itself (up to 3600 s). The waits read the context's clock and end at
// once on `stop`.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "debrid/client.h"
#include "debrid/outcome.h"
#include "engine/async/cancellation.h"
#include "engine/http/headers.h"
#include "engine/url.h"

namespace harvel::debrid {

struct UnlockedLink {
    std::optional<std::uint64_t> size;  // only a positive size
    engine::HeaderMap headers;          // always empty here
    Url url;                            // http or https only
    std::optional<std::string> file_name;  // as given; none when blank
    std::optional<std::uint32_t> max_connections;
    bool operator==(const UnlockedLink&) const = default;
};

// The engine's receiver of an unlock's progress: a text for the log, and a
// fraction (0 to 1) when the service tells one.
using UnlockProgress = std::function<void(std::string, std::optional<float>)>;

// An unlocked link, none when the service does not take the link, or the
// failure ("cancelled" when `stop` ended a wait).
using UnlockOutcome = Outcome<std::optional<UnlockedLink>>;

asio::awaitable<UnlockOutcome> unlock_link(std::shared_ptr<ServiceClient> client, std::string link,
                                           UnlockProgress progress, engine::CancellationToken stop);

}  // namespace harvel::debrid
