// The build-time converter of the location database: walks Debian's GeoIP
// country data (GeoIP.dat and GeoIPv6.dat, read through libGeoIP) range by
// range, writes the block of geo_format.h, packs it with xz and writes a
// source that carries it in the program, with the data's credit line.
// Also writes the country codes in their numbering order, one a line,
// for the flag atlas.
//
//   make_geo_table GeoIP.dat GeoIPv6.dat out.xz out.cpp codes.txt "December 2019"
//
// The data's own header carries no usable date; its month comes from the
// Debian package's version (geoip-database's "...+really20191224").

#include <GeoIP.h>
#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/geo/geo_format.h"

namespace geo = harvel::model::geo;

namespace {

// The data's codes that name no country (anonymous proxies, satellite
// providers, Asia/Pacific, Europe, other) give no country here.
bool names_a_country(const char* code) {
    if (code == nullptr) return false;
    const std::string text = code;
    if (text.size() != 2 || text[0] < 'A' || text[0] > 'Z' || text[1] < 'A' || text[1] > 'Z') return false;
    static const std::set<std::string> regions{"A1", "A2", "AP", "EU", "O1"};
    return !regions.contains(text);
}

// A range walked from the data, before the codes are numbered.
struct CodedRange {
    std::uint64_t first;
    std::string code;  // empty: no country
};

void add_range(std::vector<CodedRange>& ranges, std::uint64_t first, const char* code) {
    std::string kept = names_a_country(code) ? code : "";
    if (!ranges.empty() && ranges.back().code == kept) return;  // one range with the one before
    ranges.push_back({first, std::move(kept)});
}

// The data gives no block size for some spans without a country (0/8):
// their end is asked for as text.
std::uint64_t range_end_v4(GeoIP* data, std::uint64_t address) {
    char* text = GeoIP_num_to_addr(static_cast<unsigned long>(address));
    char** range = GeoIP_range_by_ip(data, text);
    std::free(text);
    std::uint64_t end = address;
    if (range != nullptr && range[1] != nullptr) {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (std::sscanf(range[1], "%u.%u.%u.%u", &a, &b, &c, &d) == 4)
            end = std::max<std::uint64_t>(address, (std::uint64_t{a} << 24) | (b << 16) | (c << 8) | d);
    }
    GeoIP_range_by_ip_delete(range);
    return end;
}

std::vector<CodedRange> walk_v4(GeoIP* data) {
    std::vector<CodedRange> ranges;
    std::uint64_t address = 0;
    while (address <= 0xffffffffULL) {
        GeoIPLookup found{};
        const char* code = GeoIP_country_code_by_ipnum_gl(data, static_cast<unsigned long>(address), &found);
        add_range(ranges, address, code);
        if (found.netmask >= 1) {
            const int bits = std::min(found.netmask, 32);
            address = (address | ((1ULL << (32 - bits)) - 1)) + 1;
        } else {
            address = range_end_v4(data, address) + 1;
        }
    }
    return ranges;
}

// Teredo (2001:0::/32) carries its client's IPv4 address in its last bits,
// which the data follows below the /64; the keys can't, so it has none.
constexpr std::uint64_t teredo_start = 0x2001000000000000ULL;
constexpr std::uint64_t teredo_end = 0x2001000100000000ULL;

// IPv6 keys are the first 64 bits; a block narrower than a /64 (a few
// hundred of them) counts with the country at its /64's start.
std::vector<CodedRange> walk_v6(GeoIP* data) {
    std::vector<CodedRange> ranges;
    std::uint64_t key = 0;
    for (;;) {
        if (key == teredo_start) {
            add_range(ranges, key, nullptr);
            key = teredo_end;
        }
        geoipv6_t address{};
        for (int i = 0; i < 8; ++i) address.s6_addr[i] = static_cast<std::uint8_t>(key >> (56 - 8 * i));
        GeoIPLookup found{};
        const char* code = GeoIP_country_code_by_ipnum_v6_gl(data, address, &found);
        add_range(ranges, key, code);
        const int bits = std::clamp(found.netmask, 1, 64);
        const std::uint64_t span_mask = bits == 64 ? 0 : (~0ULL >> bits);
        const std::uint64_t last = key | span_mask;
        if (last == ~0ULL) break;
        key = last + 1;
    }
    return ranges;
}

std::vector<geo::Range> numbered(const std::vector<CodedRange>& ranges, const std::map<std::string, int>& numbers) {
    std::vector<geo::Range> out;
    out.reserve(ranges.size());
    for (const CodedRange& range : ranges)
        out.push_back({range.first, static_cast<std::uint8_t>(range.code.empty() ? 0 : numbers.at(range.code))});
    return out;
}

// The strongest preset with a dictionary just as large as the block: the
// loader then needs little more memory than the block itself.
std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& block) {
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, 9 | LZMA_PRESET_EXTREME)) return {};
    options.dict_size = LZMA_DICT_SIZE_MIN;
    while (options.dict_size < block.size()) options.dict_size *= 2;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<std::uint8_t> out(lzma_stream_buffer_bound(block.size()));
    std::size_t written = 0;
    if (lzma_stream_buffer_encode(const_cast<lzma_filter*>(filters), LZMA_CHECK_CRC64, nullptr, block.data(),
                                  block.size(), out.data(), &written, out.size()) != LZMA_OK)
        return {};
    out.resize(written);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: make_geo_table GeoIP.dat GeoIPv6.dat out.xz out.cpp codes.txt date\n");
        return 2;
    }
    GeoIP* v4_data = GeoIP_open(argv[1], GEOIP_MEMORY_CACHE);
    GeoIP* v6_data = GeoIP_open(argv[2], GEOIP_MEMORY_CACHE);
    if (v4_data == nullptr || v6_data == nullptr) {
        std::fprintf(stderr, "make_geo_table: the GeoIP data can't be opened\n");
        return 1;
    }
    const auto v4 = walk_v4(v4_data);
    const auto v6 = walk_v6(v6_data);

    std::set<std::string> used;
    for (const auto* ranges : {&v4, &v6})
        for (const CodedRange& range : *ranges)
            if (!range.code.empty()) used.insert(range.code);
    const std::vector<std::string> codes(used.begin(), used.end());
    if (codes.size() > 255) {
        std::fprintf(stderr, "make_geo_table: %zu countries do not fit\n", codes.size());
        return 1;
    }
    std::map<std::string, int> numbers;
    for (std::size_t k = 0; k < codes.size(); ++k) numbers[codes[k]] = static_cast<int>(k + 1);

    const auto block = geo::write_geo_block(codes, numbered(v4, numbers), numbered(v6, numbers));
    const auto xz = packed(block);
    if (xz.empty()) {
        std::fprintf(stderr, "make_geo_table: xz failed\n");
        return 1;
    }
    std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(xz.data()),
                                                   static_cast<std::streamsize>(xz.size()));
    std::ofstream codes_out(argv[5]);
    for (const std::string& code : codes) codes_out << code << '\n';

    // The packed block goes in as it is, through the assembler.
    const std::string credit = std::string("GeoLite data created by MaxMind (maxmind.com), ") + argv[6] +
                               ", from Debian's geoip-database, under its Open Data License";
    std::ofstream source(argv[4]);
    source << "// Written by make_geo_table: the packed location database and its credit.\n"
           << "#include <cstddef>\n#include <cstdint>\n#include <span>\n#include <string_view>\n\n"
           << "asm(\".section .rodata\\n.balign 16\\nharvel_geo_block_start:\\n.incbin \\\"" << argv[3]
           << "\\\"\\nharvel_geo_block_end:\\n.previous\\n\");\n"
           << "extern \"C\" const std::uint8_t harvel_geo_block_start[];\n"
           << "extern \"C\" const std::uint8_t harvel_geo_block_end[];\n\n"
           << "namespace harvel::model::geo {\n"
           << "std::span<const std::uint8_t> packed_block() {\n"
           << "    return {harvel_geo_block_start, static_cast<std::size_t>(harvel_geo_block_end - "
              "harvel_geo_block_start)};\n}\n"
           << "std::string_view data_credit() { return \"" << credit << "\"; }\n"
           << "}  // namespace harvel::model::geo\n";
    std::fprintf(stderr, "make_geo_table: %zu countries, %zu + %zu ranges, %zu bytes, %zu packed\n", codes.size(),
                 v4.size(), v6.size(), block.size(), xz.size());
    GeoIP_delete(v4_data);
    GeoIP_delete(v6_data);
    return 0;
}
