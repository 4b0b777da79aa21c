#pragma once
// DNS messages as they go over the wire, made and read with c-ares.

#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::engine::detail {

enum class RecordType : std::uint16_t { A = 1, AAAA = 28 };

using DnsMessage = std::vector<std::uint8_t>;

// A recursive question for `name`'s records of `type`. Fails for a name DNS
// cannot carry (a label over 63 bytes, a name over 255).
std::expected<DnsMessage, std::string> make_query(std::string_view name, RecordType type,
                                                  std::uint16_t id);

// The id of a message; 0 when it is too short to have one.
std::uint16_t message_id(std::span<const std::uint8_t> message);

struct RecordAnswer {
    enum class Kind : std::uint8_t { Addresses, NoData, NoSuchName };
    Kind kind = Kind::NoData;
    std::vector<asio::ip::address> addresses{};
    std::chrono::seconds ttl{0};  // the shortest of the records
};

// The server's answer to `query` (matched by its id). An answer that
// carries an error code, or that cannot be read, is the error text.
std::expected<RecordAnswer, std::string> read_answer(std::span<const std::uint8_t> answer,
                                                     std::span<const std::uint8_t> query,
                                                     RecordType type);

}  // namespace harvel::engine::detail
