// Sign-in pages are accepted only on the service's own domain over https.
// Node's URL normalises each link the way our reader must: the verdict on
// the text and on Node's form of it agree, and so do the two readings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debrid/sign_in_link.h"
#include "engine/whatwg/whatwg_url.h"
#include "testing/node_urls.h"

namespace {

using namespace harvel::debrid;

// Runs one table of links, each with the service it is claimed for and the expected verdict,
// through two tests. The first gives the text to check_sign_in_link as written. The second has
// Node normalise the links, compares its form with that of parse_whatwg_url, and asks for the
// verdict again on Node's form. A new row therefore takes part in both tests, and its verdict must
// hold for either spelling.
struct Case {
    ServiceKind kind;
    std::string link;
    bool accepted;
};

// Port 443 is accepted because it is the default for https and vanishes when the link is parsed;
// 80 and 8443 remain and are refused. Full-width letters map to ASCII in a host, whereas the
// Cyrillic letter stays a different name. A user name or password is refused even on the right
// host. Subdomains such as www pass, but "evilreal-debrid.com" has no dot before the service's
// domain, so matching the end of the text would not be enough.
const Case cases[] = {
    {ServiceKind::RealDebrid, "https://real-debrid.com/device", true},
    {ServiceKind::RealDebrid, "https://www.real-debrid.com/device?code=1", true},
    {ServiceKind::RealDebrid, "https://REAL-Debrid.COM/Device", true},
    {ServiceKind::RealDebrid, "https://real-debrid.com:443/device", true},
    {ServiceKind::RealDebrid, "https://\uFF52\uFF45al-debrid.com/device", true},  // full-width "re"
    {ServiceKind::RealDebrid, "https://real-debrid.com\\@evil.example/", true},  // a path, as browsers read it
    {ServiceKind::RealDebrid, "http://real-debrid.com/device", false},
    {ServiceKind::RealDebrid, "https://real-debrid.com:8443/device", false},
    {ServiceKind::RealDebrid, "https://real-debrid.com:80/device", false},
    {ServiceKind::RealDebrid, "https://user@real-debrid.com/device", false},
    {ServiceKind::RealDebrid, "https://:secret@real-debrid.com/device", false},
    {ServiceKind::RealDebrid, "https://evil.example@real-debrid.com/", false},
    {ServiceKind::RealDebrid, "https://evilreal-debrid.com/device", false},
    {ServiceKind::RealDebrid, "https://real-debrid.com.evil.example/device", false},
    {ServiceKind::RealDebrid, "https://\u0440eal-debrid.com/", false},  // a Cyrillic "р"
    {ServiceKind::RealDebrid, "https://1.2.3.4/device", false},
    {ServiceKind::RealDebrid, "https://[::1]/device", false},
    {ServiceKind::RealDebrid, "https://torbox.app/oauth/device", false},
    {ServiceKind::RealDebrid, "real-debrid.com/device", false},
    {ServiceKind::RealDebrid, "", false},
    {ServiceKind::RealDebrid, "https://exa mple.com/", false},
    {ServiceKind::AllDebrid, "https://alldebrid.com/pin/?pin=ABCD", true},
    {ServiceKind::AllDebrid, "https://alldebrid.fr/pin/", false},
    {ServiceKind::TorBox, "https://torbox.app/oauth/device", true},
    {ServiceKind::TorBox, "https://api.torbox.app/", true},
    {ServiceKind::Premiumize, "https://www.premiumize.me/device", true},
    {ServiceKind::MegaDebrid, "https://www.mega-debrid.eu/", true},
};

TEST(debrid_sign_in_link, OnlyTheServicesOwnDomainOverHttps) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const auto checked = check_sign_in_link(c.kind, c.link);
        EXPECT_EQ(checked.has_value(), c.accepted);
        // A refused link is reported as a failure of the service, whatever the reason for the
        // refusal.
        if (!checked) {
            EXPECT_EQ(checked.error().kind, ErrorKind::ServiceDown);
        }
    }
}

TEST(debrid_sign_in_link, TheVerdictAgreesWithNodesNormalisedForm) {
    std::vector<std::string> links;
    for (const Case& c : cases) links.push_back(c.link);
    const auto hrefs = harvel::testing::node_url_hrefs(links);
    ASSERT_TRUE(hrefs) << hrefs.error();
    // Results are matched to links and cases by index, so the lists must be equally long.
    ASSERT_EQ(hrefs->size(), links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i]);
        const auto ours = harvel::engine::parse_whatwg_url(links[i]);
        const auto& node = (*hrefs)[i];
        // Both readers must agree on whether the link parses at all; the dereferences below rely
        // on it.
        ASSERT_EQ(ours.has_value(), node.has_value());
        // A link that does not parse, such as "" or "real-debrid.com/device", has no normalised
        // form to judge.
        if (!node) continue;
        EXPECT_EQ(ours->href(), *node);
        EXPECT_EQ(check_sign_in_link(cases[i].kind, *node).has_value(), cases[i].accepted) << *node;
    }
}

}  // namespace
