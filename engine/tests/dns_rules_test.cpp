// The resolver's rules: names left to the system, addresses an adapter can
// reach, the hosts file, the answer cache, and headers read before records.

#include <gtest/gtest.h>

#include "engine/dns/detail/answer_cache.h"
#include "engine/dns/detail/dns_message.h"
#include "engine/dns/detail/hosts_file.h"
#include "engine/dns/name_lookup.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/dns.h"

using namespace harvel::engine;
using harvel::engine::test::ip;
using harvel::engine::test::bound_ipv4;
using namespace harvel::engine::detail;

namespace {

TEST(LocalNames, SingleLabelsAndLocalSuffixesStayWithTheSystem) {
    struct Case {
        std::string_view name;
        bool local;
    };
    // Suffixes match whole labels at the end of the name: "x.mylan" ends in the letters of "lan"
    // but its last label is "mylan", and "localhost.x" ends in "x". One trailing dot changes
    // nothing, an empty name counts as local, and "home.arpa" is local by itself as well as under
    // a further label.
    const Case cases[] = {
        {"nas", true},
        {"printer.local", true},
        {"router.lan", true},
        {"box.home.arpa.", true},
        {"app.internal", true},
        {"localhost", true},
        {"nas.", true},
        {"", true},
        {"localhost.x", false},
        {"x.mylan", false},
        {"printer.locals", false},
        {"files.corp", false},
        {"home.arpa", true},
        {"arpa.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_local_name(c.name), c.local) << c.name;
}

TEST(AdapterFilter, KeepsReachableAddressesOrNamesTheFirstRefused) {
    // The bound adapter has an IPv4 address and no IPv6 one, so 2001:db8::1 goes. The loopback
    // address ::1 stays although it is IPv6, and the order of what remains is kept.
    const auto mixed =
        filter_for_adapter({ip("2001:db8::1"), ip("192.0.2.1"), ip("::1")}, bound_ipv4());
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(*mixed, (std::vector{ip("192.0.2.1"), ip("::1")}));

    // When nothing is left the result is an error, and it names the first address refused,
    // 2001:db8::1, not the last.
    const auto only_v6 = filter_for_adapter({ip("2001:db8::1"), ip("2001:db8::2")}, bound_ipv4());
    ASSERT_FALSE(only_v6.has_value());
    EXPECT_EQ(lookup_error_text(only_v6.error()),
              "2001:db8::1 can't be reached through eth9 (192.0.2.10): it has no address of that "
              "kind (IPv4 or IPv6)");

    // An empty list going in is a success with an empty list coming out; the error is for
    // addresses that were there and were all refused.
    const auto empty = filter_for_adapter({}, bound_ipv4());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // With a missing adapter there are no address kinds to compare, and the list passes through
    // whole. A caller can't rely on this filter to report the missing adapter.
    EXPECT_EQ(filter_for_adapter({ip("2001:db8::1")}, AdapterBinding::missing("wlan0"))->size(),
              1u);
}

TEST(HostsFile, NamesMapToAddressesInFileOrder) {
    // The table covers the forms a line can take: text after # is cut, a tab separates as a space
    // does, several names share one address, and names are stored in lower case, so Files.Test and
    // files.test are one key. A line whose address doesn't parse is skipped without spoiling those
    // after it.
    const HostsTable table = parse_hosts(
        "# comment\n"
        "127.0.0.1 localhost Files.Test  # trailing comment\n"
        "::1 localhost ip6-localhost\n"
        "not-an-ip bogus.test\n"
        "\n"
        "192.0.2.5\tfiles.test\n");
    // Later lines add to a name instead of replacing it: localhost collects its addresses from two
    // lines, in the order of the file.
    EXPECT_EQ(table.at("localhost"), (std::vector{ip("127.0.0.1"), ip("::1")}));
    EXPECT_EQ(table.at("files.test"), (std::vector{ip("127.0.0.1"), ip("192.0.2.5")}));
    EXPECT_FALSE(table.contains("bogus.test"));
    // A file that can't be read gives an empty table, not an error.
    EXPECT_TRUE(read_hosts_file("/nonexistent/hosts").empty());
}

TEST(AnswerCache, KeepsAnswersForTheirTimeAndDropsTheLeastRecentlyUsed) {
    // The time is handed to every store and find, so the test moves the clock by adding to this
    // value and needs no sleep.
    const auto now = AnswerCache::Clock::now();
    AnswerCache cache(2);
    cache.store("a.test", RecordType::A, {ip("192.0.2.1")}, std::chrono::seconds(60), now);
    // The record type is part of the key: the AAAA answer has its own ten seconds and leaves the A
    // answer for the same name alone.
    cache.store("a.test", RecordType::AAAA, {ip("2001:db8::1")}, std::chrono::seconds(10), now);
    EXPECT_EQ(cache.find("a.test", RecordType::A, now), std::vector{ip("192.0.2.1")});
    // The end of the time is exclusive: stored for 10 s, the answer is already gone at exactly now
    // + 10 s.
    EXPECT_FALSE(cache.find("a.test", RecordType::AAAA, now + std::chrono::seconds(10)));

    cache.store("b.test", RecordType::A, {ip("192.0.2.2")}, std::chrono::seconds(60), now);
    // Called for its effect on the order of use, not for its result. Without it a.test, last
    // touched before b.test was stored, would be the one c.test pushes out.
    cache.find("a.test", RecordType::A, now);  // a.test is now the most recently used
    cache.store("c.test", RecordType::A, {ip("192.0.2.3")}, std::chrono::seconds(60), now);
    EXPECT_TRUE(cache.find("a.test", RecordType::A, now));
    EXPECT_FALSE(cache.find("b.test", RecordType::A, now));
    EXPECT_TRUE(cache.find("c.test", RecordType::A, now));

    // With a time of zero the answer has expired at the very moment it is stored, by the same
    // exclusive end.
    cache.store("d.test", RecordType::A, {ip("192.0.2.4")}, std::chrono::seconds(0), now);
    EXPECT_FALSE(cache.find("d.test", RecordType::A, now));
}

// A query turned into the server's answer header: QR set, then the flags.
DnsMessage answer_to(const DnsMessage& query, int rcode, bool truncated = false) {
    // Starting from the query keeps its id and question, which is what lets the answer be
    // recognised as belonging to it. No records are added, so the header decides the outcome.
    DnsMessage answer = query;
    // 0x80 is the QR bit and 0x02 marks truncation, so a truncated answer has 0x83 here. In the
    // next byte the response code takes the low four bits.
    answer[2] = static_cast<std::uint8_t>(0x80 | 0x01 | (truncated ? 0x02 : 0));
    answer[3] = static_cast<std::uint8_t>(0x80 | rcode);
    return answer;
}

TEST(DnsMessages, AnswerHeadersDecideBeforeTheRecords) {
    const auto query = make_query("a.test", RecordType::A, 0x1234);
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(message_id(*query), 0x1234);

    // Code 3 is a valid answer that the name doesn't exist, so it comes back as a value with its
    // own kind. Code 0 without records means that the name has no data of this type. Errors are
    // kept for answers that settle nothing.
    const auto missing = read_answer(answer_to(*query, 3), *query, RecordType::A);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->kind, RecordAnswer::Kind::NoSuchName);

    const auto empty = read_answer(answer_to(*query, 0), *query, RecordType::A);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->kind, RecordAnswer::Kind::NoData);

    struct Case {
        DnsMessage answer;
        std::string text;
    };
    // Flipping the lowest bit of the id's second byte turns 0x1234 into 0x1235. Everything else
    // matches the query, so the id alone causes the refusal.
    DnsMessage other_id = answer_to(*query, 0);
    other_id[1] ^= 1;
    // The last case is five zero bytes, less than the twelve of a DNS header, so the length has to
    // be checked before the id or the flags are read.
    const std::vector<Case> failures = {
        {answer_to(*query, 2), "the server failed to answer (SERVFAIL)"},
        {answer_to(*query, 5), "the server refused the question (REFUSED)"},
        {answer_to(*query, 0, true), "the answer came truncated"},
        {other_id, "the answer does not belong to the question"},
        {DnsMessage(5, 0), "the answer is too short"},
    };
    for (const Case& c : failures) {
        const auto read = read_answer(c.answer, *query, RecordType::A);
        ASSERT_FALSE(read.has_value()) << c.text;
        EXPECT_EQ(read.error(), c.text);
    }
    // A DNS label holds at most 63 bytes. With 64 the query can't be built, and the failure comes
    // before anything is sent.
    EXPECT_FALSE(make_query(std::string(64, 'a') + ".test", RecordType::A, 1).has_value());
}

}  // namespace
