/*
 * Filters feed articles by the ids already seen, gathers article ids, and totals the posts of the
 * front post's site. The functions read the spans they are given and return fresh copies.
 */
#include "app/helpers/row_lists.h"

#include <algorithm>

namespace harvel::app {

std::vector<model::rss::Article> unseen_articles(std::span<const model::rss::Article> articles,
                                                 std::span<const std::string> seen_ids) {
    // Built once, so an article costs one lookup. Nothing is added to it later: two articles
    // sharing an unseen id are both returned.
    const std::set<std::string> seen(seen_ids.begin(), seen_ids.end());
    std::vector<model::rss::Article> unseen;
    for (const model::rss::Article& article : articles) {
        if (!seen.contains(article.id)) unseen.push_back(article);
    }
    return unseen;
}

std::set<std::string> article_ids(std::span<const model::rss::Article> articles) {
    std::set<std::string> ids;
    for (const model::rss::Article& article : articles) ids.insert(article.id);
    return ids;
}

std::pair<std::optional<std::string>, std::uint64_t> cnl_site_total(std::span<const ClickAndLoadPost> posts) {
    if (posts.empty()) return {std::nullopt, 0};
    const std::optional<std::string>& site = posts.front().site;
    std::uint64_t total = 0;
    for (const ClickAndLoadPost& post : posts) {
        // Two empty sites compare equal. Counts of 2 and 3 for the first site, with a 7 for
        // another between them, give 5.
        if (post.site == site) total += post.count;
    }
    return {site, total};
}

}  // namespace harvel::app
