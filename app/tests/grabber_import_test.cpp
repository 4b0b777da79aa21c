// An import's links admitted into the link grabber slice by slice, as the
// window admits them over many frames: the grabber ends as one admission
// of every link leaves it, and holds what was offered so far in between.

#include "app/grabber/grabber_import.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace harvel::app {
namespace {

// A new grabber for each run, so nothing admitted in one run counts as a repeat in the next.
Grabber fresh() { return Grabber(GrabberSettings{{}, "/downloads", true, false}); }

// Two batches and more of links: repeats across batches, volumes of sets,
// pages' links, a listed link and one that does not parse.
model::transfer::FoundLinks found() {
    model::transfer::FoundLinks links;
    // Goes on until there are two batches and the count is a multiple of 7, so that slices of 7
    // end exactly on the last link.
    for (int n = 0; links.batches.size() < 2 || links.size() % 7 != 0; ++n) {
        model::transfer::FoundLink link;
        switch (n % 6) {
            case 0:
                // Here n is a multiple of 6, so n / 60 gives ten links in a row the same set,
                // spread over five hosts as part1 or part3. All ten addresses differ: n = 0 gives
                // dl0 with set0.part1, n = 6 gives dl1 with set0.part3.
                link.url = "https://dl" + std::to_string(n % 5) + ".example/set" +
                           std::to_string(n / 60) + ".part" + std::to_string(n % 4 + 1) + ".rar";
                break;
            case 1:
                link.url = "https://a.example/doc-" + std::to_string(n) + ".pdf";
                link.referer = "https://page" + std::to_string(n % 3) + ".example/list/";
                break;
            case 2:
                // Repeats the link made just before it, differing in the fragment alone: n = 2
                // gives doc-1.pdf#again after doc-1.pdf from n = 1.
                link.url = "https://a.example/doc-" + std::to_string(n - 1) + ".pdf#again";
                break;
            case 3:
                // The one address that does not parse is put at n = 9, which lands in this case
                // because 9 % 6 is 3.
                link.url =
                    n == 9 ? "not a link" : "https://b.example/" + std::to_string(n) + "/file.zip";
                break;
            case 4:
                link.url = "https://listed.example/" + std::to_string(n % 2) + ".iso";
                break;
            default:
                // 39 letters and one digit make up the 40 characters of a hash. The digit comes
                // round again after 30 numbers, so n = 5 and n = 35 give the same magnet.
                link.url = "magnet:?xt=urn:btih:" + std::string(39, 'a') + std::to_string(n % 10);
                break;
        }
        // Even numbers carry cookies and odd ones do not. A repeated document link thus differs
        // from its first offer in cookies, and the state lines tell which of the two was kept.
        link.cookies =
            n % 2 == 0 ? std::optional<std::string>("k=" + std::to_string(n % 4)) : std::nullopt;
        links.push(link);
    }
    return links;
}

const std::unordered_set<std::string> listed{"https://listed.example/1.iso"};

// What the grabber shows and hands on, link by link and package by package.
std::vector<std::string> state(const Grabber& grabber) {
    std::vector<std::string> lines{"source " + grabber.source};
    for (std::size_t i = 0; i < grabber.links().size(); ++i) {
        const auto& link = grabber.links()[i];
        const GrabberEntry entry = grabber.entry(i);
        lines.push_back(entry.address + " " + entry.page.value_or("-") + " " +
                        entry.cookies.value_or("-") + " " + link.name + " " +
                        std::to_string(link.package) + (link.in_list ? " listed" : "") +
                        (link.checked ? " checked" : ""));
    }
    for (const auto& package : grabber.packages)
        lines.push_back(package.name + " " + package.folder + (package.extract ? " extract" : ""));
    return lines;
}

TEST(grabber_import, SlicesEndAsOneAdmissionOfEveryLink) {
    const model::transfer::FoundLinks links = found();
    ASSERT_GE(links.batches.size(), 2u);
    Grabber whole = fresh();
    for (const model::transfer::FoundBatch& batch : links.batches)
        whole.add_links(found_entries(batch), {}, &listed);
    // The source is named by a last call without links, because an import too leaves it empty
    // until it has finished. With nothing to admit, no list is needed.
    whole.add_links({}, "list.txt", nullptr);
    const std::vector<std::string> expected = state(whole);

    // The largest possible slice must finish in one call; an end worked out by adding it to a
    // position would wrap around.
    for (const std::size_t slice : {std::size_t{1}, std::size_t{7}, grabber_import_slice,
                                    std::numeric_limits<std::size_t>::max()}) {
        SCOPED_TRACE(slice);
        Grabber grabber = fresh();
        GrabberImport import(links, "list.txt", listed);
        // Starts at 1 to count the finishing call, which does not enter the loop. Inside it, steps
        // - 1 calls have been made: after the first slice of 7, steps is 2 and 7 links have been
        // offered.
        std::size_t steps = 1;
        while (!import.admit(grabber, slice)) {
            ++steps;
            // Between frames: the links offered so far, in order, and no source yet.
            EXPECT_EQ(import.offered(), std::min(import.total(), (steps - 1) * slice));
            EXPECT_TRUE(grabber.source.empty());
            // Repeats and addresses that do not parse are offered but not admitted, so the grabber
            // may hold fewer.
            EXPECT_LE(grabber.links().size(), import.offered());
        }
        // The count is rounded up, and the call that offers the last link must itself report the
        // end: 21 links in sevens take 3 calls, not 4. The largest slice is handled apart because
        // the sum would overflow.
        EXPECT_EQ(steps, slice == std::numeric_limits<std::size_t>::max()
                             ? 1
                             : (links.size() + slice - 1) / slice);
        EXPECT_TRUE(import.done());
        EXPECT_EQ(import.offered(), links.size());
        EXPECT_EQ(state(grabber), expected);
        EXPECT_TRUE(import.admit(grabber, slice)) << "a finished import admits nothing more";
        EXPECT_EQ(state(grabber), expected);
    }
}

// The position belongs to the import and not to the grabber, so a second grabber carries on where
// the first one stopped.
TEST(grabber_import, AGrabberOpenedAgainMidwayTakesTheRest) {
    const model::transfer::FoundLinks links = found();
    Grabber first = fresh();
    GrabberImport import(links, "list.txt", listed);
    const std::size_t half = links.size() / 2;
    EXPECT_FALSE(import.admit(first, half));
    Grabber second = fresh();
    while (!import.admit(second, grabber_import_slice)) {
    }
    // Each link went to one of the two; the second names the source.
    std::vector<std::string> both;
    for (const Grabber* grabber : {&first, &second}) {
        for (std::size_t i = 0; i < grabber->links().size(); ++i)
            both.push_back(grabber->entry(i).address);
    }
    // The second grabber knows nothing of the first one's links and may admit a repeat of them.
    // The expected addresses therefore come from two separate grabbers, not from one that saw
    // everything.
    Grabber halves = fresh();
    std::vector<GrabberEntry> all;
    for (const model::transfer::FoundBatch& batch : links.batches) {
        // Flattened into one list so that it can be cut at the same link as the import, wherever
        // the batches end.
        for (GrabberEntry& entry : found_entries(batch)) all.push_back(std::move(entry));
    }
    halves.add_links(std::span(all).first(half), {}, &listed);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < halves.links().size(); ++i)
        expected.push_back(halves.entry(i).address);
    Grabber rest = fresh();
    rest.add_links(std::span(all).subspan(half), "list.txt", &listed);
    for (std::size_t i = 0; i < rest.links().size(); ++i) expected.push_back(rest.entry(i).address);
    EXPECT_EQ(both, expected);
    EXPECT_EQ(first.source, "");
    EXPECT_EQ(second.source, "list.txt");
    EXPECT_EQ(state(second), state(rest));
}

}  // namespace
}  // namespace harvel::app
