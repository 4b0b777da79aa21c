#pragma once
// The helper's questions to the program that started it: a name look-up
// through the download's own DNS choice, this computer's address and the
// clock. The helper has no network or clock of its own to answer them.

#include <string>

#include "engine/pac/pac_clock.h"
#include "engine/pac/pac_helper_protocol.h"

namespace harvel::engine::detail {

class ParentLink {
public:
    explicit ParentLink(int fd) : fd_(fd), reader_(fd) {}

    // The first IPv4 address of `host`, or "" when there is none.
    std::string resolve(const std::string& host);
    std::string my_ip();
    PacTime now();

    // The request line, read once at the start.
    std::expected<std::string, pac_helper::NoLine> request() { return reader_.next(); }
    bool finish(std::string_view line) { return pac_helper::write_line(fd_, line); }

private:
    int fd_;
    pac_helper::LineReader reader_;
};

}  // namespace harvel::engine::detail
