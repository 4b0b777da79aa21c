// The grabber's kept rows against the rows built afresh from the lists:
// after each change a grabber makes (links appended, a look-up's answer
// hiding a page or renaming a link, boxes ticked, a package closed, a size
// near the top of the range), the kept rows and counts are the built ones.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/grabber/kept_rows.h"

namespace harvel::model::grabber {
namespace {

GrabberLink kept_link(std::string name, std::uint32_t package, std::optional<std::uint64_t> size, bool checked) {
    GrabberLink link;
    link.name = std::move(name);
    link.package = package;
    link.size = size;
    link.checked = checked;
    return link;
}

struct Lists {
    std::vector<GrabberLink> links;
    std::vector<GrabberPackage> packages{{"a", true}, {"b", true}, {"c", false}};
    bool hide = true;
    KeptRows kept;

    void append(GrabberLink link) {
        links.push_back(std::move(link));
        kept.join(links.size() - 1, links.back());
    }
    void change(std::size_t index, const std::function<void(GrabberLink&)>& how) {
        kept.leave(index, links[index]);
        how(links[index]);
        kept.join(index, links[index]);
    }
    void expect_as_built(const std::string& after) {
        SCOPED_TRACE(after);
        const GrabberRows built = grabber_rows(links, packages, hide);
        kept.hold_packages(packages.size());
        kept.place(packages);
        ASSERT_EQ(kept.size(), built.rows.size());
        for (std::size_t row = 0; row < built.rows.size(); ++row) EXPECT_EQ(kept.at(row), built.rows[row]) << row;
        std::size_t visible = 0;
        std::size_t checked = 0;
        for (std::size_t p = 0; p < packages.size(); ++p) {
            const PackageCounts& want = built.counts[p];
            const PackageCounts& got = kept.counts()[p];
            EXPECT_EQ(got.count, want.count) << p;
            EXPECT_EQ(got.checked, want.checked) << p;
            EXPECT_EQ(got.sizes_known, want.sizes_known) << p;
            EXPECT_EQ(got.total, want.total) << p;
            visible += want.count;
            checked += want.checked;
        }
        EXPECT_EQ(kept.visible(), visible);
        EXPECT_EQ(kept.checked(), checked);
    }
};

TEST(GrabberKeptRows, EachChangeLeavesTheRowsAndCountsAsBuiltAfresh) {
    Lists lists;
    lists.kept.rebuild(lists.links, lists.packages.size(), lists.hide);
    lists.expect_as_built("empty");
    lists.append(kept_link("a.zip", 1, 10, true));
    lists.append(kept_link("page.html", 0, 5, true));
    lists.append(kept_link("b.zip", 1, std::nullopt, false));
    lists.append(kept_link("c.zip", 0, 7, true));
    lists.append(kept_link("d.zip", 2, 3, true));
    lists.append(kept_link("e.zip", 1, 1, true));
    lists.expect_as_built("appended into three packages, one closed");

    struct Step {
        const char* what;
        std::function<void(Lists&)> apply;
    };
    const Step steps[] = {
        {"a look-up found a page", [](Lists& l) { l.change(2, [](GrabberLink& x) { x.web_page = true; }); }},
        {"a size came and a name that is no page",
         [](Lists& l) {
             l.change(1, [](GrabberLink& x) {
                 x.name = "page.bin";
                 x.size = 8;
             });
         }},
        {"a middle link hidden then shown again",
         [](Lists& l) {
             l.change(0, [](GrabberLink& x) { x.name = "a.htm"; });
             l.change(0, [](GrabberLink& x) { x.name = "a.zip"; });
         }},
        {"a box unticked", [](Lists& l) { l.change(3, [](GrabberLink& x) { x.checked = false; }); }},
        {"a package's boxes ticked in place",
         [](Lists& l) {
             for (GrabberLink& x : l.links)
                 if (x.package == 1) x.checked = true;
             l.kept.recount(1, l.links);
         }},
        {"a package closed and one opened",
         [](Lists& l) {
             l.packages[0].expanded = false;
             l.packages[2].expanded = true;
             l.kept.moved();
         }},
        {"a new package after the rest",
         [](Lists& l) {
             l.packages.push_back({"d", true});
             l.append(kept_link("f.zip", 3, 2, true));
         }},
        {"a package left without a visible link",
         [](Lists& l) { l.change(4, [](GrabberLink& x) { x.web_page = true; }); }},
        {"sizes past the top of the range, then one gone again",
         [](Lists& l) {
             l.append(kept_link("g.zip", 3, std::numeric_limits<std::uint64_t>::max(), true));
             l.append(kept_link("h.zip", 3, 5, true));
             l.expect_as_built("saturated");
             l.change(l.links.size() - 2, [](GrabberLink& x) { x.size = 1; });
         }},
        {"pages shown again",
         [](Lists& l) {
             l.hide = false;
             l.kept.rebuild(l.links, l.packages.size(), l.hide);
         }},
    };
    for (const Step& step : steps) {
        step.apply(lists);
        lists.expect_as_built(step.what);
    }
}

}  // namespace
}  // namespace harvel::model::grabber
