/*
 * Asks gallery-dl about one page on a detached thread and turns the reply into an error, "not
 * supported", "supported" or "supported only generically". Whichever way it goes, the answer
 * reaches the window through the shared slot, followed by a wake.
 */
#include "app/tasks/gallery_check.h"

#include <system_error>
#include <thread>

#include "tools/gallery/gallery_pages.h"
#include "tools/gallery/gallery_probe.h"

namespace harvel::app {

void start_gallery_check(tools::Installed program, std::string page, tools::ToolNetworkSettings network,
                         GalleryCheckSlot slot, WakeFunction wake) {
    auto check = [program = std::move(program), page = std::move(page), network = std::move(network), slot,
                  wake]() {
        auto answer = tools::gallery_dl_address(program, page, network);
        GalleryCheckAnswer checked{.error = std::nullopt, .supported = false, .generic = false};
        if (!answer) {
            checked.error = answer.error().text();
        } else if (*answer) {
            checked.supported = true;
            // Generic means the tool gave back a different address that still maps to this same
            // page.
            checked.generic = **answer != page && tools::gallery_web_address(**answer) == page;
        }
        slot->fill_and_wake(std::move(checked), wake);
    };
    // When no thread can be started the slot is filled here instead, so the dialog isn't left
    // waiting. The lambda took copies of slot and wake, so both are still usable.
    try {
        std::thread(std::move(check)).detach();
    } catch (const std::system_error& failure) {
        slot->fill_and_wake(GalleryCheckAnswer{std::string(failure.what()), false, false}, wake);
    }
}

}  // namespace harvel::app
