#pragma once
// The local addresses of this process's TCP and UDP sockets, read from
// /proc (what `ss -tuanp` shows for it), "127.0.0.1:PORT" or "[…]:PORT".

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace harvel::torrent::rig {

inline std::vector<std::string> own_socket_addresses() {
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::vector<std::string> addresses;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/udp", "/proc/self/net/tcp6", "/proc/self/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (!inodes.contains(inode)) continue;
            const auto colon = local.find(':');
            const std::string hex = local.substr(0, colon);
            const unsigned port = std::stoul(local.substr(colon + 1), nullptr, 16);
            std::string address;
            if (hex.size() == 8) {  // little-endian IPv4
                for (int i = 3; i >= 0; --i) {
                    address += std::to_string(std::stoul(hex.substr(static_cast<std::size_t>(2 * i), 2), nullptr, 16));
                    if (i) address += '.';
                }
            } else {
                address = "[" + hex + "]";
            }
            addresses.push_back(address + ":" + std::to_string(port));
        }
    }
    return addresses;
}

}  // namespace harvel::torrent::rig
