// The grabber's example content, for the automation that shows the window
// filled: a split archive from a download host and three files of a page.

#include <array>

#include "app/grabber/grabber.h"
#include "i18n/tr.h"

namespace harvel::app {

void Grabber::fill_example() {
    // A grabber that holds links is left alone, so the example never mixes with them.
    if (!links_.empty()) return;
    const std::string page = "https://www.example.org/files/";
    constexpr std::array<std::string_view, 6> addresses{
        "https://dl.example.org/holiday.part1.rar", "https://dl.example.org/holiday.part2.rar",
        "https://dl.example.org/holiday.part3.rar", "https://www.example.org/files/manual.pdf",
        "https://www.example.org/files/setup.exe",  "https://www.example.org/files/index.html"};
    // Paired with `addresses` by position: the third size is empty, so the third volume of the
    // archive is the one shown as offline. The first two are 1.5 GiB each.
    constexpr std::array<std::optional<std::uint64_t>, 6> sizes{
        1'610'612'736, 1'610'612'736, std::nullopt, 2'516'582, 48'234'496, 18'432};
    std::vector<GrabberEntry> entries;
    for (std::string_view address : addresses) {
        GrabberEntry entry;
        entry.address = address;
        entry.page = page;
        entries.push_back(std::move(entry));
    }
    const std::size_t first = links_.size();
    add_links(entries, i18n::tr("Links from the browser"), nullptr);
    // The second bound stops at the links really admitted. The pairing by position needs the six
    // addresses to stay distinct, as an address is admitted once.
    for (std::size_t i = 0; i < sizes.size() && first + i < links_.size(); ++i) {
        change_link(first + i, [size = sizes[i]](model::grabber::GrabberLink& link) {
            link.size = size;
            if (size) {
                link.check = {model::grabber::LinkCheckKind::Online, 0, {}};
            } else {
                // The one failed link gets a 404 and loses its tick, so it stays out of the
                // choice.
                link.check = {model::grabber::LinkCheckKind::Offline, 404, {}};
                link.checked = false;
            }
        });
    }
}

}  // namespace harvel::app
