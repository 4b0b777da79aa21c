#pragma once
// One post's form read, cleaned, limited and handed to the callback; the
// answer is what the page reads.

#include <string>
#include <string_view>

#include "cnl/links.h"
#include "cnl/post.h"
#include "cnl/post_limiter.h"
#include "cnl/site.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::cnl {

enum class PostKind { add, addcrypted2 };

struct Answer {
    int status = 200;
    std::string text;  // without the line end
};

// `form` is the post's fields in the order sent, already known to be
// UTF-8. Refusals before the limiter do not count against the site.
// The links' hosts are looked up through `addresses`.
Answer handle_post(PostKind kind, const engine::FormPairs& form, const SiteHeaders& headers, PostLimiter& limiter,
                   const PostCallback& callback, const HostAddresses& addresses = system_addresses);

}  // namespace harvel::cnl
