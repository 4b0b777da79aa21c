#pragma once
// Small readings of the download list's neighbours: the feed articles not
// seen yet and the Click'n'Load posts of the site handled next.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/helpers/click_and_load_post.h"
#include "model/feeds/feed_records.h"
#include "model/records/item.h"

namespace harvel::app {

// Ids compare exactly, letter case included.
std::vector<model::rss::Article> unseen_articles(std::span<const model::rss::Article> articles,
                                                 std::span<const std::string> seen_ids);
std::set<std::string> article_ids(std::span<const model::rss::Article> articles);

// The first post's site (posts without one share theirs) and the sum of
// the counts of every post of that site.
std::pair<std::optional<std::string>, std::uint64_t> cnl_site_total(std::span<const ClickAndLoadPost> posts);

}  // namespace harvel::app
