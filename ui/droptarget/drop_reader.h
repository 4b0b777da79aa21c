#pragma once
// What a drag carries, read the way our drop windows take it: a link
// format first (text/x-moz-url, UTF-16, its address lines), then text
// (UTF8_STRING, text/plain;charset=utf-8 or text/plain, the first one
// offered) cut at Unicode white space into the words that look like
// links, then a file list (text/uri-list: its other addresses count as
// text, its file: entries become local paths with their bytes kept). The
// result is links or paths, never both; nothing usable refuses the drag.
// Pure logic over the drop layer's offer: the one handler of our drop
// windows.

#include <string>
#include <string_view>
#include <vector>

#include "platform/drop/drop_handler.h"

namespace harvel::ui::droptarget {

using platform::drop::Offer;
using platform::drop::Step;

// The next type to read, or the verdict with the texts in order.
Step read_drop(const Offer& offer);

// UTF-16 (little-endian unless a byte-order mark says otherwise) up to the
// first NUL, unpaired surrogates as U+FFFD.
std::string utf16_text(std::string_view bytes);
// The words of a text that look like links, in order.
std::vector<std::string> link_words(std::string_view text);

struct UriList {
    std::vector<std::string> paths;   // file: entries, percent-decoded bytes
    std::vector<std::string> others;  // every other address, as sent
};
UriList read_uri_list(std::string_view bytes);

class DropReader final : public platform::drop::DropHandler {
public:
    Step enter(const Offer& offer) override { return read_drop(offer); }
    Step drop(const Offer& offer) override { return read_drop(offer); }
};

}  // namespace harvel::ui::droptarget
