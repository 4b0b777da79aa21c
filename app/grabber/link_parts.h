#pragma once
// A page's links that the browser sends over several requests, kept until
// every part came and then handed on as one request. At most 4 pages wait
// at once, and all of them together hold at most 65,536 links and 16 MiB
// of link text; a page quiet for 60 s is dropped when the next part comes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/clock.h"
#include "ipc/request.h"

namespace harvel::app {

struct PendingLinks {
    std::string batch;
    ipc::IpcRequest request;  // the first part's, without its links
    std::vector<std::optional<std::vector<std::string>>> slots;
    Clock::Instant last{};
};

inline constexpr std::size_t pending_pages = 4;
inline constexpr std::size_t pending_links_most = 65'536;
inline constexpr std::size_t pending_link_bytes_most = 16 * 1024 * 1024;
inline constexpr std::chrono::seconds pending_page_patience{60};

namespace link_parts {
struct Complete {
    ipc::IpcRequest request;
};
struct Waiting {
    std::size_t filled = 0;
    std::size_t count = 0;
};
struct Rejected {};
}  // namespace link_parts

using PartOutcome = std::variant<link_parts::Complete, link_parts::Waiting, link_parts::Rejected>;

// Takes the request over. A part whose own page is dropped to keep the
// bounds is Rejected.
PartOutcome accept_links_part(std::vector<PendingLinks>& pending, ipc::IpcRequest request, Clock::Instant now);

}  // namespace harvel::app
