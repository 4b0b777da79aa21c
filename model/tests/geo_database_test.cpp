// The carried location database: the converter's output against
// geoiplookup and geoiplookup6 (reading the same GeoIP data) on random
// public addresses and on the first and last address of many ranges; the
// addresses answered without loading; and damaged blocks, each of which
// leaves no database and every look-up none.

#include <gtest/gtest.h>

#include <lzma.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/geo/geo_database.h"
#include "model/geo/geo_format.h"

namespace harvel::model::geo {
namespace {

// A text that doesn't parse fails the test but still yields a default address: a function that
// returns a value can't use ASSERT, and value_or keeps the rest of the test running.
IpAddress ip(std::string_view text) {
    const auto address = parse_ip_address(text);
    EXPECT_TRUE(address) << text;
    return address.value_or(IpAddress{});
}

// The length is given because the code is taken as exactly two characters, not as text with an
// ending zero. "none" is the same word oracle uses, so the two answers compare as plain strings.
std::string code_or_none(const std::optional<Country>& country) {
    return country ? std::string(country->code.data(), 2) : "none";
}

// What geoiplookup says of each address: its code, or "none" for no
// country and for the data's region codes.
std::vector<std::string> oracle(const char* program, const std::vector<std::string>& addresses) {
    const std::string list = ::testing::TempDir() + "geo_oracle_addresses.txt";
    {
        std::ofstream out(list);
        for (const auto& address : addresses) out << address << '\n';
    }
    // xargs starts the program once for each address, one after another, so the answers come in
    // the order of the list. expect_agrees pairs them by position and relies on this.
    const std::string command = std::string("xargs -n 1 ") + program + " < " + list;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::vector<std::string> codes;
    char line[512];
    // The check for null is repeated because EXPECT_NE only records the failure and goes on.
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text = line;
        // From "GeoIP Country Edition: US, United States" the part after the first ": " is "US,
        // United States", and the comma at position 2 marks "US" as a code. "IP Address not found"
        // has a space there and stays "none".
        const auto colon = text.find(": ");
        std::string answer = colon == std::string::npos ? "" : text.substr(colon + 2);
        std::string code = "none";
        if (answer.size() >= 3 && answer[2] == ',') code = answer.substr(0, 2);
        for (const char* region : {"A1", "A2", "AP", "EU", "O1", "--"})
            if (code == region) code = "none";
        // Every line read gives one entry, also a line with no code in it, so that the positions
        // still match.
        codes.push_back(code);
    }
    if (pipe != nullptr) ::pclose(pipe);
    return codes;
}

// The first keys of every range of a table, read straight from the block.
std::vector<std::uint64_t> range_starts(const GeoBlock& block, const Table& table) {
    // The table is a run of entries, each a distance from the previous first key followed by one
    // byte for the country. Adding up the distances gives the keys. This needs a block that has
    // already loaded, since the walk takes the count and the continuation bits as they stand.
    std::vector<std::uint64_t> starts;
    if (table.index.empty()) return starts;
    std::size_t at = table.index.front().at;
    std::uint64_t first = 0;
    for (std::size_t n = 0; n < table.count; ++n) {
        std::uint64_t distance = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t byte = block.bytes[at++];
            // Seven bits come from each byte, lowest first, and a set top bit means that more
            // follow. The bytes 0xac 0x02 give 44 + (2 << 7) = 300.
            distance |= std::uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80) == 0) break;
        }
        first += distance;
        // Steps over the country byte, so that the next round starts at a distance.
        ++at;
        starts.push_back(first);
    }
    return starts;
}

std::string v4_text(std::uint32_t key) {
    IpAddress address;
    // The highest byte of the key comes first: 0x01020304 is shifted by 24, 16, 8 and 0 and
    // becomes 1.2.3.4.
    for (int i = 0; i < 4; ++i) address.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(key >> (24 - 8 * i));
    return address.text();
}

std::string v6_text(std::uint64_t high, std::uint64_t low) {
    IpAddress address;
    address.v6 = true;
    for (int i = 0; i < 8; ++i) {
        // The first half goes to bytes 0 to 7 and the second to bytes 8 to 15, each with its
        // highest byte first.
        address.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        address.bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    return address.text();
}

void expect_agrees(const char* program, const std::optional<GeoBlock>& block, const std::vector<std::string>& addresses) {
    const auto said = oracle(program, addresses);
    // The answers are matched by index, so with a line too few every later address would be
    // compared with another one's answer.
    ASSERT_EQ(said.size(), addresses.size()) << program << " answered fewer lines";
    std::size_t differ = 0;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::string ours = code_or_none(lookup_in(block, ip(addresses[i])));
        // The count goes up only on a difference, and only the first ten are printed. The check
        // after the loop still reports how many there were.
        if (ours != said[i] && ++differ <= 10)
            ADD_FAILURE() << addresses[i] << ": ours " << ours << ", " << program << " " << said[i];
    }
    EXPECT_EQ(differ, 0u);
}

TEST(GeoOracle, AgreesWithGeoiplookupOnRandomAddressesAndRangeEdges) {
    const auto block = load_packed(packed_block());
    ASSERT_TRUE(block) << "the carried database does not load";
    // The seed is fixed and the standard defines this generator's output, so a disagreement can be
    // repeated with the same draws.
    std::mt19937_64 random(20191224);

    std::vector<std::string> v4;
    while (v4.size() < 3000) {
        const auto key = static_cast<std::uint32_t>(random());
        // Addresses that never_has_country answers for are drawn again, so all 3000 are ones for
        // which the table matters.
        if (!never_has_country(ip(v4_text(key)))) v4.push_back(v4_text(key));
    }
    const auto starts4 = range_starts(*block, block->v4);
    ASSERT_GT(starts4.size(), 1000u);
    // The loop starts past the first range and stops while a next start still exists, as the last
    // address of a range is the next start minus one. The size checked above keeps the step from
    // being 0: 1001 / 600 is 1.
    for (std::size_t i = 1; i + 1 < starts4.size(); i += starts4.size() / 600) {
        v4.push_back(v4_text(static_cast<std::uint32_t>(starts4[i])));
        v4.push_back(v4_text(static_cast<std::uint32_t>(starts4[i + 1] - 1)));
    }
    expect_agrees(HARVEL_GEOIPLOOKUP, block, v4);

    // Random addresses in the spans the registries hand out, and the
    // edges of the IPv6 ranges: keys are /64s, and the few blocks the data
    // splits finer count as their /64's start, so a range's last /64 is
    // probed at its start.
    // Teredo (2001:0::/32) has no place here: its keys would need the
    // client address in the last bits.
    std::vector<std::string> v6;
    const std::uint64_t spans[] = {0x200, 0x240, 0x260, 0x280, 0x2a0, 0x2c0};  // /12s
    while (v6.size() < 1500) {
        // The span fills the top 12 bits and the shifted random number the lower 52, so neither
        // touches the other's bits. With 0x2a0 the address begins with 2a0 and one random digit.
        const std::uint64_t high = (spans[random() % 6] << 52) | (random() >> 12);
        if (high >> 32 != 0x20010000) v6.push_back(v6_text(high, random()));
    }
    const auto starts6 = range_starts(*block, block->v6);
    ASSERT_GT(starts6.size(), 1000u);
    for (std::size_t i = 1; i + 1 < starts6.size(); i += starts6.size() / 400) {
        v6.push_back(v6_text(starts6[i], 0));
        v6.push_back(v6_text(starts6[i + 1] - 1, 0));
    }
    expect_agrees(HARVEL_GEOIPLOOKUP6, block, v6);
}

// The first look-up loads the database, so is_ready is true afterwards. A mapped address gets the
// answer of the IPv4 address inside it, and a text that is no address gives no country instead of
// an error.
TEST(GeoLookup, PublicAddressesFindTheirCountryAndMappedOnesTheirIpv4s) {
    const auto us = country_of("8.8.8.8");
    ASSERT_TRUE(us);
    EXPECT_EQ(code_or_none(us), "US");
    EXPECT_EQ(country_of("::ffff:8.8.8.8"), us);
    EXPECT_EQ(code_or_none(country_of("2001:4860:4860::8888")), "US");
    EXPECT_TRUE(is_ready());
    EXPECT_EQ(country_of("not an address"), std::nullopt);
}

TEST(GeoLookup, PrivateLoopbackAndLinkLocalAddressesNeedNoDatabase) {
    for (const char* address : {"0.0.0.0", "255.255.255.255", "10.1.2.3", "127.0.0.1", "172.16.0.1", "172.31.255.255",
                                "192.168.1.1", "169.254.3.4", "224.0.0.1", "239.1.1.1", "::", "::1", "fe80::1",
                                "febf::1", "ff02::1", "fc00::1", "fdff::1", "::ffff:10.1.2.3", "::ffff:127.0.0.1"})
        EXPECT_EQ(country_of(address), std::nullopt) << address;
    EXPECT_FALSE(is_ready()) << "a look-up of an address without a country loaded the database";
    for (const char* address : {"172.32.0.1", "11.0.0.1", "fec0::1"})
        EXPECT_FALSE(never_has_country(ip(address))) << address;
}

// Like the test before it, this one needs a process with no database loaded.
TEST(GeoLookup, PreloadLoadsOnItsOwnThread) {
    EXPECT_FALSE(is_ready());
    preload();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls with a limit of 60 seconds, so a load that never succeeds ends in a failure and not in
    // a hang. The steady clock isn't moved by changes of the system time.
    while (!is_ready() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(is_ready());
    EXPECT_EQ(code_or_none(country_of("8.8.8.8")), "US");
}

// A small block: countries DE and US; IPv4 from 0 none, from 1.0.0.0 DE,
// from 2.0.0.0 US, from 3.0.0.0 none; IPv6 from 0 none, from 2001:: US.
std::vector<std::uint8_t> small_block() {
    // Country numbers count from 1 in the order of the codes, and 0 means none. An IPv4 key is the
    // whole address, while an IPv6 key is its upper 64 bits, so 2001:: is 0x2001000000000000.
    return write_geo_block({"DE", "US"}, {{0, 0}, {0x01000000, 1}, {0x02000000, 2}, {0x03000000, 0}},
                           {{0, 0}, {0x2001000000000000ULL, 2}});
}

TEST(GeoBlockReading, RangesStartAtTheirFirstKeyAndEndBeforeTheNext) {
    const auto block = read_geo_block(small_block());
    ASSERT_TRUE(block);
    const struct {
        const char* address;
        const char* want;
    } cases[] = {{"0.255.255.255", "none"}, {"1.0.0.0", "DE"},   {"1.255.255.255", "DE"}, {"2.0.0.0", "US"},
                 {"3.0.0.0", "none"},       {"200.1.1.1", "none"}, {"2001::1", "US"},     {"2000::1", "none"}};
    for (const auto& c : cases) EXPECT_EQ(code_or_none(lookup_in(block, ip(c.address))), c.want) << c.address;
}

TEST(GeoBlockReading, EveryIndexedStretchIsWalkedToItsEnd) {
    // 1000 ranges, alternating countries: the look-ups cross index entries.
    std::vector<Range> v4;
    for (std::uint32_t n = 0; n < 1000; ++n) v4.push_back({n * 1000ULL, static_cast<std::uint8_t>(n % 2 + 1)});
    const auto block = read_geo_block(write_geo_block({"AA", "BB"}, v4, {}));
    ASSERT_TRUE(block);
    // Four entries for 1000 ranges fit one entry for every 256, at ranges 0, 256, 512 and 768. The
    // numbers tried below lie just before, at and after such points.
    EXPECT_EQ(block->v4.index.size(), 4u);
    // Offsets 0 and 999 are the first and last key of a range. For range 257 these are 257000 and
    // 257999, both with country 257 % 2 + 1 = 2.
    for (std::uint32_t n : {0u, 255u, 256u, 257u, 511u, 512u, 999u})
        for (std::uint32_t offset : {0u, 999u})
            EXPECT_EQ(country_number_at(*block, block->v4, n * 1000ULL + offset), n % 2 + 1) << n << "+" << offset;
    // A table without ranges has to answer 0 and not read an entry.
    EXPECT_EQ(country_number_at(*block, block->v6, 5), 0);
}

std::vector<std::uint8_t> xz(const std::vector<std::uint8_t>& bytes) {
    // The bound is the largest size the packed form can take, so one call is enough. The buffer is
    // cut to the bytes really written afterwards.
    std::vector<std::uint8_t> out(lzma_stream_buffer_bound(bytes.size()));
    std::size_t written = 0;
    EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, bytes.data(), bytes.size(), out.data(), &written,
                                      out.size()),
              LZMA_OK);
    out.resize(written);
    return out;
}

TEST(GeoBlockReading, DamagedBlocksGiveNoDatabaseAndNoCountry) {
    const auto good = small_block();
    // Eight bytes come before the codes, then two codes of two letters, so the IPv4 count starts
    // at byte 12. The offsets below build on this and on the contents of small_block.
    const std::size_t v4_table = 8 + 2 * 2;
    auto bad_magic = good;
    bad_magic[0] = 'X';
    auto bad_version = good;
    bad_version[6] = 2;
    auto overlong = good;
    // The second IPv4 entry's distance made a number of eleven bytes.
    const std::size_t second = v4_table + 4 + 2;
    // The second entry starts at 12 + 4 + 2 = 18, past the four-byte count and the two-byte first
    // entry. Its distance, 0x01000000, takes four bytes at seven bits each; just these go, and the
    // country byte stays.
    overlong.erase(overlong.begin() + static_cast<long>(second), overlong.begin() + static_cast<long>(second) + 4);
    overlong.insert(overlong.begin() + static_cast<long>(second), {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                                   0xff, 0xff, 0x01});
    // A third IPv4 range one past the largest key, before the IPv6 count.
    auto sum_overflows = write_geo_block({"DE"}, {{0, 0}, {~0ULL, 1}}, {});
    sum_overflows.insert(sum_overflows.end() - 4, {0x01, 0x01});
    // There is one code here, so the count starts at byte 10, lowest byte first. It goes from 2 to
    // 3, otherwise the added entry wouldn't be read as part of the IPv4 table.
    sum_overflows[8 + 2] = 3;
    const std::vector<std::uint8_t> seven(good.begin(), good.begin() + 7);
    // Ten bytes end after the first of the two codes. The next block keeps three of the four count
    // bytes, and the one after that loses the end of its last IPv6 entry.
    const std::vector<std::uint8_t> short_codes(good.begin(), good.begin() + 10);
    const std::vector<std::uint8_t> count_only(good.begin(), good.begin() + static_cast<long>(v4_table) + 3);
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    auto count_too_big = good;
    // This is the second byte of the count, which turns 4 ranges into 16 * 256 + 4 = 4100, far
    // more than the bytes can hold.
    count_too_big[v4_table + 1] = 0x10;

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"bad magic", bad_magic},        {"bad version", bad_version}, {"overlong number", overlong},
                 {"sum past 64 bits", sum_overflows}, {"seven bytes", seven},   {"codes cut", short_codes},
                 {"count cut", count_only},        {"table cut", truncated},   {"count past the end", count_too_big},
                 {"empty", {}}};
    for (const auto& c : cases) {
        EXPECT_FALSE(read_geo_block(c.bytes)) << c.what;
        // The same bytes go in again inside a sound xz stream, so unpacking succeeds and the
        // refusal has to come from reading the block.
        const auto loaded = load_packed(xz(c.bytes));
        EXPECT_FALSE(loaded) << c.what;
        for (const char* address : {"1.2.3.4", "8.8.8.8", "2001::1"})
            EXPECT_EQ(lookup_in(loaded, ip(address)), std::nullopt) << c.what << " " << address;
    }
    const std::vector<std::uint8_t> not_xz{'n', 'o', 't', ' ', 'x', 'z'};
    EXPECT_FALSE(load_packed(not_xz));
    auto cut_xz = xz(good);
    cut_xz.resize(cut_xz.size() / 2);
    EXPECT_FALSE(load_packed(cut_xz));
    // The undamaged block passes through the same helper, which shows that the refusals above come
    // from the damage and not from the packing.
    EXPECT_TRUE(load_packed(xz(good)));
}

// A cell is 32 wide and 24 high, and numbers count from 1. For 250, 249 is 15 * 16 + 9, so x is 9
// * 32 = 288 and y is 15 * 24 = 360. Number 0, no country, and numbers past 250 have no cell.
TEST(GeoCells, FlagCellsRunSixteenToARow) {
    EXPECT_EQ(flag_cell(0), std::nullopt);
    EXPECT_EQ(flag_cell(1), (Cell{0, 0}));
    EXPECT_EQ(flag_cell(16), (Cell{480, 0}));
    EXPECT_EQ(flag_cell(17), (Cell{0, 24}));
    EXPECT_EQ(flag_cell(250), (Cell{288, 360}));
    EXPECT_EQ(flag_cell(251), std::nullopt);
    EXPECT_EQ(code_text({'U', 'S'}), "US");
    // One byte that can't be shown replaces the whole code, so the valid "S" is not kept either.
    EXPECT_EQ(code_text({'\xff', 'S'}), "??");
}

}  // namespace
}  // namespace harvel::model::geo
