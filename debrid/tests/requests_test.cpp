// Requests as values: form bodies and query pairs against Node's
// URLSearchParams, which follows the URL Standard's serialiser, and the
// headers every request carries.

#include <gtest/gtest.h>

#include <string>

#include "debrid/requests.h"
#include "debrid/services.h"
#include "testing/program_output.h"

namespace {

using namespace harvel::debrid;

// Builds requests from key and value pairs and compares their text with what Node prints for the
// same pairs, then checks methods, headers and the table of services. The pairs reach a Node child
// process as hex, and the string it writes back is the expectation for a form body in one test and
// for an address's query in another. The two remaining tests start no process and compare with
// fixed values. Here two lowercase digits are written per byte, so "a&b" travels as "612662".
std::string hex(const std::string& bytes) {
    constexpr const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes are read as unsigned: where plain char is signed, a byte such as 0xD9 would be
    // negative and the shift would index before the digits.
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// URLSearchParams' text for the pairs, each key and value passed as hex.
std::string node_pairs_text(const FormPairs& pairs) {
    // After -e the script's own arguments begin at index 1 of process.argv, hence slice(1). Hex
    // keeps blanks, tabs and non-ASCII text out of the command line, and an empty key stays as an
    // empty argument, so keys and values remain aligned two by two.
    std::vector<std::string> arguments{
        "node", "-e",
        "const t = (h) => Buffer.from(h, 'hex').toString('utf8');"
        "const a = process.argv.slice(1); const p = new URLSearchParams();"
        "for (let i = 0; i + 1 < a.length; i += 2) p.append(t(a[i]), t(a[i + 1]));"
        "process.stdout.write(p.toString());"};
    for (const auto& [key, value] : pairs) {
        arguments.push_back(hex(key));
        arguments.push_back(hex(value));
    }
    const auto run = harvel::testing::program_output(arguments);
    // The function returns a value, which rules out ASSERT_TRUE. A run that failed is recorded
    // here and then read as an empty text.
    EXPECT_TRUE(run) << (run ? "" : run.error());
    if (!run) return {};
    EXPECT_EQ(run->exit_code, 0) << run->output;
    return run->output;
}

// A request without a body and one with an empty body both give "", so the empty pair set does not
// tell them apart.
std::string body_of(const Request& request) {
    return request.body ? std::string(request.body->begin(), request.body->end()) : std::string();
}

// The third set puts separators inside keys and values and repeats a key, so order and duplicates
// must survive: a%26b=c%3Dd&plus%2Bsign=1%2B1+%3D+2&=&a%26b=again. The fourth covers outer blanks,
// a tab, multi-byte text and punctuation, of which ~ is escaped while *-._ stay as they are.
const FormPairs pair_sets[] = {
    {},
    {{"link", "https://host.example/f?a=1&b=2#x"}, {"remote", "0"}},
    {{"a&b", "c=d"}, {"plus+sign", "1+1 = 2"}, {"", ""}, {"a&b", "again"}},
    {{"  two blanks ", "\t"}, {"نام", "دانلود ناقص"}, {"é", "\U0001F600~*-._"}},
};

TEST(debrid_requests, FormBodiesAreWhatUrlSearchParamsWrites) {
    const Url base = service_endpoints().alldebrid;
    for (const FormPairs& pairs : pair_sets) {
        const std::string expected = node_pairs_text(pairs);
        SCOPED_TRACE(expected);
        const Request post = post_form(base, pairs);
        EXPECT_EQ(body_of(post), expected);
        EXPECT_EQ(post.method, "POST");
        EXPECT_EQ(post.headers.at("Content-Type"), "application/x-www-form-urlencoded");
    }
}

TEST(debrid_requests, QueryPairsFollowTheQueryTheAddressHas) {
    const Url base = service_endpoints().torbox;
    for (const FormPairs& pairs : pair_sets) {
        const std::string expected = node_pairs_text(pairs);
        SCOPED_TRACE(expected);
        const Url plain = service_url(base, "torrents/mylist", pairs);
        EXPECT_EQ(plain.path(), "/v1/api/torrents/mylist");
        EXPECT_EQ(plain.query().value_or(""), expected);
        // Without pairs the expectation below would end in a bare "&", so the empty set is
        // compared on the plain address alone.
        if (pairs.empty()) continue;
        const Url with_query = service_url(base, "torrents/mylist?bypass_cache=true", pairs);
        EXPECT_EQ(with_query.query(), "bypass_cache=true&" + expected);
    }
}

TEST(debrid_requests, EveryRequestCarriesTheProgramsAgent) {
    const Endpoints endpoints = service_endpoints();
    Request get = service_get(service_url(endpoints.realdebrid_rest, "user"));
    // The blank in the token shows that it is put into the header as given, without any escaping.
    bearer_auth(get, "tok en");
    EXPECT_EQ(get.method, "GET");
    EXPECT_FALSE(get.body);
    EXPECT_EQ(get.headers.at("User-Agent"), "Harvel/0.5.3");
    EXPECT_EQ(get.headers.at("Authorization"), "Bearer tok en");
    EXPECT_EQ(get.url.text(), "https://api.real-debrid.com/rest/1.0/user");

    const Request gone = service_delete(endpoints.premiumize);
    EXPECT_EQ(gone.method, "DELETE");
    EXPECT_EQ(gone.headers.at("User-Agent"), "Harvel/0.5.3");

    const Request json = post_json(endpoints.torbox, R"({"id":1})");
    EXPECT_EQ(body_of(json), R"({"id":1})");
    EXPECT_EQ(json.headers.at("Content-Type"), "application/json");
    EXPECT_EQ(json.headers.at("User-Agent"), "Harvel/0.5.3");
}

TEST(debrid_requests, TheServicesTable) {
    struct Row {
        ServiceKind kind;
        bool takes_torrents;
        std::uint16_t per_minute;
    };
    // The third column is the number of requests a minute that pacing allows; the Premiumize value
    // of 60 is what the sixty-request test of service_call counts on.
    const Row rows[] = {
        {ServiceKind::RealDebrid, true, 120}, {ServiceKind::AllDebrid, true, 300}, {ServiceKind::Premiumize, true, 60},
        {ServiceKind::TorBox, true, 120},     {ServiceKind::MegaDebrid, false, 60},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(service_traits(row.kind).takes_torrents, row.takes_torrents);
        EXPECT_EQ(service_traits(row.kind).requests_per_minute, row.per_minute);
    }
    const Endpoints endpoints = service_endpoints();
    for (const Url* base : {&endpoints.realdebrid_rest, &endpoints.realdebrid_oauth, &endpoints.alldebrid,
                            &endpoints.premiumize, &endpoints.torbox, &endpoints.megadebrid}) {
        EXPECT_EQ(base->scheme(), "https") << base->text();
    }
    // The bases end in a slash, and a relative path is joined right after it: "/v1/api/" and
    // "torrents/mylist" give "/v1/api/torrents/mylist".
    EXPECT_EQ(endpoints.premiumize.path(), "/api/");
    EXPECT_EQ(endpoints.torbox.path(), "/v1/api/");
    // Each service's token page lies on its own domain.
    for (const ServiceKind kind : all_services) {
        const auto page = Url::parse(service_traits(kind).token_page);
        // This has to be an ASSERT, since the page is dereferenced on the next line.
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->host().ends_with(service_traits(kind).web_domain)) << page->text();
    }
}

}  // namespace
