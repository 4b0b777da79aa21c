// What a clipboard text offers as a batch: nothing, no links, links, or a
// numbered pattern found in the link's file name.

#include "model/transfer/batch_proposal.h"

#include <gtest/gtest.h>

namespace harvel::model::clipbatch {
namespace {

// Blank text counts the same as no text at all, whereas words without a link are told apart from
// it. Two links stay a list in their given order even though x1 and x2 look numbered; a pattern is
// sought for a single link.
TEST(BatchProposal, TheTextGivesNothingNoLinksOrTheLinks) {
    EXPECT_EQ(from_clipboard(std::nullopt), BatchProposal{Nothing{}});
    EXPECT_EQ(from_clipboard(" \n\t "), BatchProposal{Nothing{}});
    EXPECT_EQ(from_clipboard("just some words"), BatchProposal{NoLinks{}});
    EXPECT_EQ(from_clipboard("http://a.example/x1.zip http://a.example/x2.zip"),
              (BatchProposal{Links{{"http://a.example/x1.zip", "http://a.example/x2.zip"}}}));
}

TEST(BatchProposal, OneLinksFileNameNumberBecomesThePattern) {
    struct Case {
        const char* text;
        BatchProposal want;
    };
    // A pattern holds the address with a star, the first and last number, and the width. The last
    // digits of the file name are taken, and the 20 of "%20" is not among them. Leading zeros set
    // the width: 0042 gives 4, while 123456 gives 1. Seven digits are too many and leave a plain
    // link, a star already typed gives 0 to 10, and the 7 in "dir7/" belongs to a folder.
    const Case cases[] = {
        {"http://h.example/p/photo_0042.jpg", Pattern{"http://h.example/p/photo_*.jpg", 42, 42, 4}},
        {"http://h.example/part7.rar", Pattern{"http://h.example/part*.rar", 7, 7, 1}},
        {"http://h.example/backup.001", Pattern{"http://h.example/backup.*", 1, 1, 3}},
        {"http://h.example/img12%20copy3.png", Pattern{"http://h.example/img12%20copy*.png", 3, 3, 1}},
        {"http://h.example/v2/a%201.txt", Pattern{"http://h.example/v2/a%20*.txt", 1, 1, 1}},
        {"http://h.example/big1234567.bin", Links{{"http://h.example/big1234567.bin"}}},
        {"http://h.example/big123456.bin", Pattern{"http://h.example/big*.bin", 123456, 123456, 1}},
        {"http://h.example/pic*.jpg", Pattern{"http://h.example/pic*.jpg", 0, 10, 1}},
        {"http://CDN.Example.COM/Track05.mp3", Pattern{"http://cdn.example.com/Track*.mp3", 5, 5, 2}},
        {"http://h.example/readme.txt", Links{{"http://h.example/readme.txt"}}},
        {"http://h.example/dir7/", Links{{"http://h.example/dir7/"}}},
        {"http://h.example/.42", Pattern{"http://h.example/.*", 42, 42, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(from_clipboard(std::string(c.text)), c.want);
    }
}

}  // namespace
}  // namespace harvel::model::clipbatch
