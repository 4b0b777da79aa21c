// Captions: the access-key parse (the last mark wins, "&&" and a closing
// '&' are literal), mnemonics with full lower-casing, count texts in the
// interface's digits, and the lasting text store shared by threads.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "i18n/ui_locale.h"
#include "ui/main/chrome/captions.h"
#include "ui/main/chrome/menu_item.h"
#include "ui/main/chrome/shared_text.h"

namespace harvel::ui::chrome {
namespace {

// The expected position is an index into the display text, after marks are removed: in "Save &
// Quit" the Q is character 7, although it stands at 9 in the caption.
TEST(ChromeCaptions, AccessKeyMarksParse) {
    struct Case {
        const char* caption;
        const char* display;
        bool has_key;
        std::size_t position;
    };
    const Case cases[] = {
        {"Save && &Quit", "Save & Quit", true, 7},
        {"A&", "A&", false, 0},
        {"&&", "&", false, 0},
        {"&a&b", "ab", true, 1},
        {"&File", "File", true, 0},
        {"Plain", "Plain", false, 0},
        {"", "", false, 0},
        // Positions count characters, not bytes.
        {"&\u062f\u0627\u0646\u0644\u0648\u062f", "\u062f\u0627\u0646\u0644\u0648\u062f", true, 0},
        {"\u00e9t&\u00e9", "\u00e9t\u00e9", true, 2},
    };
    for (const Case& c : cases) {
        const AccessKeyCaption parsed = parse_access_key(c.caption);
        EXPECT_EQ(parsed.display, c.display) << c.caption;
        EXPECT_EQ(parsed.has_key, c.has_key) << c.caption;
        // Without a key the position carries no meaning, so it is left unchecked.
        if (c.has_key) {
            EXPECT_EQ(parsed.key_position, c.position) << c.caption;
        }
    }
}

// Covers both sources of the character: the marked one, and the display text's first one when
// nothing is marked. "&&" has no key, so its mnemonic is the literal '&' it displays.
TEST(ChromeCaptions, MnemonicsLowerCaseTheKeyOrTheFirstCharacter) {
    EXPECT_EQ(mnemonic("&File"), "f");
    EXPECT_EQ(mnemonic("Help"), "h");
    EXPECT_EQ(mnemonic(""), "");
    EXPECT_EQ(mnemonic("&&"), "&");
    EXPECT_EQ(mnemonic("Save && &Quit"), "q");
    // The full mapping: capital I with dot above lower-cases to two characters.
    EXPECT_EQ(mnemonic("&\u0130stanbul"), "i\u0307");
    // Arabic script has no case, so the letter comes back unchanged.
    EXPECT_EQ(mnemonic("&\u0641\u0627\u06cc\u0644"), "\u0641");
}

class ChromeCounts : public ::testing::Test {
protected:
    // The language setting outlives a test; left at Persian, it would change the digits that later
    // tests see.
    void TearDown() override { i18n::set_ui_language("en"); }
};

// English leaves 12345 ungrouped, while Persian puts the separator U+066C after the first two
// digits.
TEST_F(ChromeCounts, CountsTakeTheInterfaceDigits) {
    i18n::set_ui_language("en");
    EXPECT_EQ(count_text(0), "(0)");
    EXPECT_EQ(count_text(12345), "(12345)");
    i18n::set_ui_language("fa");
    EXPECT_EQ(count_text(0), "(\u06f0)");
    EXPECT_EQ(count_text(12345), "(\u06f1\u06f2\u066c\u06f3\u06f4\u06f5)");
}

TEST(ChromeSharedText, EqualTextsAreStoredOnce) {
    // The store lets nothing go, so other tests' texts may be in it already: only the growth is
    // compared, and the text used here must be new to it.
    const std::size_t before = shared_text_count();
    const std::string typed = "Start queue one";
    const std::string_view first = shared_text(typed);
    const std::string_view second = shared_text(std::string("Start queue one"));
    EXPECT_EQ(first, typed);
    // Equal addresses show that both views look at one stored copy and not at the caller's
    // strings, the second of which was a temporary.
    EXPECT_EQ(first.data(), second.data());
    EXPECT_EQ(shared_text_count(), before + 1);
}

TEST(ChromeSharedText, FourThreadsGetTheSameStoredTexts) {
    const std::size_t before = shared_text_count();
    constexpr int texts = 200;
    std::vector<std::vector<const char*>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &seen] {
            // `seen` has its four lists before any thread starts and each thread appends to its
            // own, so the test needs no lock. All four ask for the same 200 texts.
            for (int i = 0; i < texts; ++i) seen[t].push_back(shared_text("queue " + std::to_string(i)).data());
        });
    }
    for (std::thread& thread : threads) thread.join();
    // 800 calls add 200 texts.
    EXPECT_EQ(shared_text_count(), before + texts);
    // The lists hold pointers, so this compares addresses and not characters.
    for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
}

TEST(ChromeMenuModel, ItemsCarryTheirOwnersCommands) {
    enum class EditAction : unsigned char { cut, copy };
    using Item = MenuItem<EditAction>;
    // The cut row is refused because it is disabled; the separator is refused for its kind, as its
    // `enabled` keeps the default true.
    const std::vector<Item> menu{Item::action("Cu&t", EditAction::cut, false), Item::separator(),
                                 Item::submenu("&More", {Item::radio("&Copy", EditAction::copy, true, true)})};
    EXPECT_FALSE(menu[0].choosable());
    EXPECT_FALSE(menu[1].choosable());
    ASSERT_EQ(menu[2].items.size(), 1u);
    EXPECT_EQ(menu[2].items[0].kind, MenuItemKind::radio);
    EXPECT_TRUE(menu[2].items[0].checked);
    EXPECT_EQ(menu[2].items[0].command, EditAction::copy);
    const MenuItem<NoCommand> single = MenuItem<NoCommand>::action("&Copy", {});
    EXPECT_TRUE(single.choosable());
}

}  // namespace
}  // namespace harvel::ui::chrome
