#pragma once
// One accepted Click'n'Load post and the application's hand it goes to.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harvel::cnl {

struct Post {
    std::string package;                 // trimmed, at most 200 characters
    std::vector<std::string> passwords;  // at most 10, each at most 200 characters
    std::vector<std::string> links;      // 1 to 500, unique, as the sender wrote them
    // The posting page's host from Origin or Referer. Any local program
    // can write those headers: this names the site for questions and the
    // limiter, and proves nothing.
    std::optional<std::string> site;
};

// True when the application took the post. Called on the listener's
// worker threads, possibly on several at once.
using PostCallback = std::function<bool(Post)>;

}  // namespace harvel::cnl
