// Why a look-up failed, as the user reads it, and the
// resolver error it becomes, with its time-out and adapter failure.

#include <gtest/gtest.h>

#include "engine/dns/lookup_error.h"

using namespace harvel::engine;

namespace {

// Each alternative of LookupError has its own sentence. Setup just joins the label and the reason
// with a colon, while Adapter adds no words of its own: the text is that of the AdapterError
// inside it.
TEST(LookupErrors, TextsFillTheirTemplates) {
    struct Case {
        LookupError error;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{LookupError::NoSuchName{"Quad9 (DNS over TLS)", "nowhere.corp"}},
         "Quad9 (DNS over TLS) says nowhere.corp doesn't exist"},
        {{LookupError::Unreachable{"the system's DNS", "nas", "no answer in 2.7 s"}},
         "couldn't look up nas with the system's DNS: no answer in 2.7 s"},
        {{LookupError::Setup{"Quad9 (DNS over TLS)", "no server given"}},
         "Quad9 (DNS over TLS): no server given"},
        {{LookupError::Adapter{AdapterError{AdapterError::Down{"Ethernet 2"}}}},
         "the network adapter Ethernet 2 is not connected"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lookup_error_text(c.error), c.text);
    }
}

TEST(LookupErrors, CopyStandsAlone) {
    auto original = std::make_unique<LookupError>(
        LookupError{LookupError::Setup{"your DNS (plain DNS)", "no server given"}});
    const LookupError copy = *original;
    // With the source destroyed first, the text below has to come from what the copy itself holds;
    // a copy that pointed into the original would read freed memory.
    original.reset();
    EXPECT_EQ(lookup_error_text(copy), "your DNS (plain DNS): no server given");
}

TEST(LookupErrors, ResolveErrorCarriesTextTimeOutAndAdapterFailure) {
    const AdapterError down{AdapterError::Down{"eth1"}};
    // The adapter's failure travels twice, as words in text and as a value in route. Leaving out
    // the second argument means that no time-out is reported.
    const ResolveError adapter = to_resolve_error(LookupError{LookupError::Adapter{down}});
    EXPECT_EQ(adapter.text, "the network adapter eth1 is not connected");
    EXPECT_EQ(adapter.route, down);
    EXPECT_FALSE(adapter.timed_out);

    // The second argument sets timed_out, and the reason stays in the text as it was given.
    // Without an adapter failure, route is empty.
    const ResolveError late = to_resolve_error(
        LookupError{LookupError::Unreachable{"X", "a.test", "no answer in 0.9 s"}}, true);
    EXPECT_EQ(late.text, "couldn't look up a.test with X: no answer in 0.9 s");
    EXPECT_TRUE(late.timed_out);
    EXPECT_FALSE(late.route.has_value());
}

}  // namespace
