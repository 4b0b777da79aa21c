// Which requests wait for the window's answer, and the check a links part
// passes before the application gathers it.

#include "ipc/request.h"

namespace harvel::ipc {

namespace {

constexpr std::size_t batch_name_limit = 64;
constexpr std::uint32_t links_part_limit = 256;

bool is_batch_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

bool LinksPart::usable() const {
    if (batch.empty() || batch.size() > batch_name_limit) return false;
    for (char c : batch) {
        if (!is_batch_char(c)) return false;
    }
    return count >= 1 && count <= links_part_limit && index < count;
}

bool IpcRequest::needs_reply() const {
    return query || api || action || pair || video_lookup || video_poll || video_pick;
}

bool IpcRequest::is_add() const { return url.has_value() && !needs_reply() && !from_remote; }

}  // namespace harvel::ipc
