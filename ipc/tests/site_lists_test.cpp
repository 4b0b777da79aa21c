// The program's site-list edits and file-type tests: what "exclude this
// site", "hide here", an import and the clipboard watch do to a user's
// lists.

#include <gtest/gtest.h>

#include "ipc/file_type_lists.h"
#include "ipc/site_lists.h"

namespace harvel::ipc {
namespace {

// Checks the edits made to a user's lists, each kept as one text of entries parted by blanks. The
// functions take the list as text and return the result without any shared state, so each case
// stands alone. The site tests cover adding, removing and importing; the type tests match a file
// name's ending against a list.
TEST(SiteLists, AddingAndRemovingSites) {
    struct Case {
        const char* list;
        const char* site;
        const char* added;
    };
    // A site that an entry already covers is not added: "*.example.com" takes in dl.example.com,
    // and a scheme, path or capital letters don't hide a match. A refused site leaves the list as
    // it was. A wildcard is refused here, though an import takes one.
    const Case adds[] = {
        {" a.test  b.test ", "  New.TEST ", "a.test  b.test new.test"},
        {"", "x.test", "x.test"},
        {"*.example.com", "dl.example.com", "*.example.com"},
        {"https://Example.com/path", "example.com", "https://Example.com/path"},
        {"a.test", "bad/site", "a.test"},
        {"a.test", "*.b.test", "a.test"},
        {"a.test", "   ", "a.test"},
        {"a.test", "\u0645\u062b\u0627\u0644.test", "a.test \u0645\u062b\u0627\u0644.test"},
        {"a.test", "[::1]:8080", "a.test [::1]:8080"},
    };
    for (const Case& c : adds) EXPECT_EQ(add_site(c.list, c.site), c.added) << c.list << " + " << c.site;

    // Both spellings of a.test go, the wildcard stays, and the no-break space parts entries like
    // any blank.
    EXPECT_EQ(remove_site("a.test  A.TEST *.a.test\u00a0b.test", " a.test "), "*.a.test b.test");
    // Unlike remove_site, this also drops the entry with a scheme and path. Wildcards stay, even
    // one that covers the site.
    EXPECT_EQ(remove_sites_matching("a.test https://a.test/x *.a.test b.test cdn*.a.test", "A.test"),
              "*.a.test b.test cdn*.a.test");
    EXPECT_EQ(sites_as_lines("a.test  b.test"), "a.test\nb.test\n");
    EXPECT_EQ(sites_as_lines(" "), "");
}

TEST(SiteLists, ImportsAddNewWellFormedSitesOnce) {
    // One character over the longest site accepted, which is 253.
    const std::string long_site = std::string(254, 'a');
    const MergedSites merged =
        merge_sites("a.test", "A.TEST new.test NEW.test *.w.test/x bad|site " + long_site + " " +
                                  std::string(253, 'b'));
    EXPECT_EQ(merged.list, "a.test new.test *.w.test/x " + std::string(253, 'b'));
    // The three are new.test, the wildcard and the long site of 253 letters; A.TEST and NEW.test
    // repeat entries and bad|site is malformed.
    EXPECT_EQ(merged.added, 3u);

    std::string many;
    // Runs up to and including the limit, so it offers one site too many.
    for (std::size_t at = 0; at <= import_part_limit; ++at) many += "s" + std::to_string(at) + ".test ";
    EXPECT_EQ(merge_sites("", many).added, import_part_limit);
}

TEST(FileTypeLists, TypesInListsAndTheClipboardsTest) {
    EXPECT_TRUE(type_in_list("r0*", "a.R01"));
    EXPECT_TRUE(type_in_list("ZIP", "x.tar.zip"));
    EXPECT_FALSE(type_in_list("TAR", "x.tar.zip"));
    // Without a dot the name has no type, even if the whole name is in the list.
    EXPECT_FALSE(type_in_list("ZIP", "zip"));
    EXPECT_TRUE(clipboard_takes_type("DOCX TXT", "notes.txt"));
    // Being listed is not enough for the clipboard: docx is refused all the same, and "*" below
    // doesn't bring in txt.
    EXPECT_FALSE(clipboard_takes_type("DOCX TXT", "letter.docx"));
    EXPECT_TRUE(clipboard_takes_type("ZIP", "a.zip"));
    EXPECT_FALSE(clipboard_takes_type("*", "notes.txt"));
    EXPECT_FALSE(clipboard_takes_type("TXT", "a.zip"));

    EXPECT_EQ(upgraded_auto_types("zip  3gp " + std::string(older_auto_types[0])), std::string(default_auto_types));
    // No value means that the user's list is kept: one type added by hand is enough for that.
    EXPECT_EQ(upgraded_auto_types(std::string(older_auto_types[2]) + " DOCX"), std::nullopt);
    EXPECT_EQ(upgraded_auto_types(default_auto_types), std::nullopt);
}

}  // namespace
}  // namespace harvel::ipc
