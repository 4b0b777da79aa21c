// Reading the hosts file: comments cut, lines without a valid address
// skipped, and every name on a line mapped, lower case, to its address.

#include "engine/dns/detail/hosts_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <sstream>

#include "engine/naming/unicode_text.h"
#include "engine/net/ip_rules.h"

namespace harvel::engine::detail {

HostsTable parse_hosts(std::string_view text) {
    HostsTable table;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string address_text;
        if (!(fields >> address_text)) continue;
        const auto address = parse_ip(address_text);
        if (!address) continue;
        std::string name;
        while (fields >> name) table[ascii_lower(name)].push_back(*address);
    }
    return table;
}

HostsTable read_hosts_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got <= 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return parse_hosts(text);
}

}  // namespace harvel::engine::detail
