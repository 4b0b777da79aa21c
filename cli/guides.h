#pragma once
// The guides a terminal user is sent to: the page shipped beside the
// program (its web copy only when none is there), and `help TOPIC`, which
// names where a capability's guide is.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::cli {

// Where the guide page `page` ("command-line.md") is: a path, which a
// terminal user copies, else its web address.
std::string guide_place(std::string_view page);

// The topics `help TOPIC` knows, as the long help lists them:
// "torrents, video, …".
std::string guide_topic_list();

// What `help TOPIC` prints for a known topic: "The guide to torrents:
// PATH"; none for a name that is no topic.
std::optional<std::string> topic_guide(std::string_view topic);

}  // namespace harvel::cli
