// Queries made by c-ares, and answers held to their question before their A
// or AAAA records are read, with the shortest time to live kept.

#include "engine/dns/detail/dns_message.h"

#include <ares.h>
#include <ares_dns.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace harvel::engine::detail {
namespace {

// The DNS_HEADER_* macros index straight into the bytes without a bounds check, so read_answer
// turns away anything shorter than this before it uses them.
constexpr std::size_t header_size = 12;
// More records than this for one name are not worth trying: the client
// connects to the first few.
constexpr int most_records = 64;

constexpr int internet_class = 1;  // the class of every Internet record (IN)

// These are the values as they stand in the header's RCODE field, so the number read from a
// message is compared with them directly.
enum Rcode : int { no_error = 0, server_failure = 2, no_such_name = 3, refused = 5 };

std::string rcode_text(int rcode) {
    switch (rcode) {
        case server_failure:
            return "the server failed to answer (SERVFAIL)";
        case refused:
            return "the server refused the question (REFUSED)";
        default:
            return "the server answered with error code " + std::to_string(rcode);
    }
}

// One body serves both record structs, as each has a ttl member; only the copying of the address
// differs, which the caller passes as convert. The addresses keep the order of the reply.
template <typename Ttl, typename Convert>
RecordAnswer addresses_of(std::span<const Ttl> records, Convert convert) {
    RecordAnswer answer{.kind = RecordAnswer::Kind::Addresses};
    int shortest = INT_MAX;
    for (const Ttl& record : records) {
        answer.addresses.push_back(convert(record));
        shortest = std::min(shortest, record.ttl);
    }
    // The whole set gets one lifetime, so the shortest one counts: records with 300, 60 and 120
    // seconds give 60. A negative value becomes 0, which AnswerCache::store does not keep. With no
    // records the ttl would stay at INT_MAX, but read_records replaces such a result with NoData.
    answer.ttl = std::chrono::seconds(std::max(shortest, 0));
    return answer;
}

std::expected<RecordAnswer, std::string> read_records(std::span<const std::uint8_t> answer,
                                                      RecordType type) {
    const int size = static_cast<int>(answer.size());
    // Goes in as the room in the array and comes back as the number of entries filled, which is
    // why the spans below are cut to count.
    int count = most_records;
    int status = ARES_SUCCESS;
    RecordAnswer records;
    if (type == RecordType::A) {
        std::array<ares_addrttl, most_records> found{};
        // The null argument declines the hostent c-ares could build as well; only the address and
        // ttl pairs are wanted, and nothing has to be freed afterwards.
        status = ares_parse_a_reply(answer.data(), size, nullptr, found.data(), &count);
        if (status == ARES_SUCCESS) {
            records = addresses_of<ares_addrttl>(
                std::span(found.data(), static_cast<std::size_t>(count)),
                [](const ares_addrttl& r) {
                    asio::ip::address_v4::bytes_type bytes;
                    // Both sides hold the address in network byte order, so the bytes are copied
                    // as they are; turning them into a host integer first would reverse them on a
                    // little-endian machine.
                    std::memcpy(bytes.data(), &r.ipaddr, bytes.size());
                    return asio::ip::address(asio::ip::address_v4(bytes));
                });
        }
    } else {
        std::array<ares_addr6ttl, most_records> found{};
        status = ares_parse_aaaa_reply(answer.data(), size, nullptr, found.data(), &count);
        if (status == ARES_SUCCESS) {
            records = addresses_of<ares_addr6ttl>(
                std::span(found.data(), static_cast<std::size_t>(count)),
                [](const ares_addr6ttl& r) {
                    asio::ip::address_v6::bytes_type bytes;
                    std::memcpy(bytes.data(), &r.ip6addr, bytes.size());
                    return asio::ip::address(asio::ip::address_v6(bytes));
                });
        }
    }
    // A readable reply without a record of this type is a result, not a failure: the name may
    // still have addresses of the other type.
    if (status == ARES_ENODATA || (status == ARES_SUCCESS && records.addresses.empty())) {
        return RecordAnswer{.kind = RecordAnswer::Kind::NoData};
    }
    if (status != ARES_SUCCESS) {
        return std::unexpected(std::string("the answer cannot be read (") + ares_strerror(status) +
                               ")");
    }
    return records;
}

}  // namespace

std::expected<DnsMessage, std::string> make_query(std::string_view name, RecordType type,
                                                  std::uint16_t id) {
    // c-ares needs a terminated string, which a string_view does not promise.
    const std::string text(name);
    unsigned char* bytes = nullptr;
    int size = 0;
    // The 1 asks for recursion, and the last 0 leaves out the EDNS record that would announce a
    // UDP size. RecordType carries the wire numbers (1 and 28), so the cast is all the translation
    // needed.
    const int status = ares_create_query(text.c_str(), internet_class, static_cast<int>(type), id,
                                         1, &bytes, &size, 0);
    if (status != ARES_SUCCESS) {
        return std::unexpected(text + " can't be asked in DNS (" + ares_strerror(status) + ")");
    }
    // The buffer belongs to c-ares: it is copied first and then given back with the library's own
    // free function.
    DnsMessage query(bytes, bytes + size);
    ares_free_string(bytes);
    return query;
}

std::uint16_t message_id(std::span<const std::uint8_t> message) {
    if (message.size() < 2) return 0;
    // Reads the first two bytes high byte first, so 0x12 0x34 gives 0x1234 on every machine.
    return static_cast<std::uint16_t>(DNS_HEADER_QID(message.data()));
}

std::expected<RecordAnswer, std::string> read_answer(std::span<const std::uint8_t> answer,
                                                     std::span<const std::uint8_t> query,
                                                     RecordType type) {
    if (answer.size() < header_size) return std::unexpected(std::string("the answer is too short"));
    // The QR bit is 1 in a reply, so a question sent back unchanged is turned away even though its
    // id matches.
    if (message_id(answer) != message_id(query) || DNS_HEADER_QR(answer.data()) != 1) {
        return std::unexpected(std::string("the answer does not belong to the question"));
    }
    // A truncated message may lack records, so it fails here and does not pass for a complete,
    // shorter list.
    if (DNS_HEADER_TC(answer.data()) != 0) {
        return std::unexpected(std::string("the answer came truncated"));
    }
    const int rcode = DNS_HEADER_RCODE(answer.data());
    // Handled ahead of the other codes because it is a definite answer about the name, returned as
    // a value; the remaining non-zero codes become error text.
    if (rcode == no_such_name) return RecordAnswer{.kind = RecordAnswer::Kind::NoSuchName};
    if (rcode != no_error) return std::unexpected(rcode_text(rcode));
    return read_records(answer, type);
}

}  // namespace harvel::engine::detail
