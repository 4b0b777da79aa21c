/*
 * Attaches a window to the drop layer and, for drops that reach GLFW instead, to a table of
 * handlers and slots looked up by window. Both routes end in the same slot. settle_offer plays the
 * source's part for GLFW's paths and for the test drop: it asks the handler, supplies the type
 * wanted and asks again until there is a verdict. Unregistering undoes each route only where it
 * still belongs to the registration given.
 */
#include "ui/droptarget/drop_registration.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "logging/logger.h"
#include "platform/drop/drop_layer.h"
#include "platform/x11/xdnd_atoms.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/window/own_windows.h"

namespace harvel::ui::droptarget {
namespace {

using platform::drop::DropHandler;
using platform::drop::DropSlot;
using platform::drop::Offer;
using platform::drop::Step;

// Shares ownership, so handler and slot outlive the registration's own pointers while the entry
// stands.
struct Fallback {
    std::shared_ptr<DropHandler> handler;
    std::shared_ptr<DropSlot> slot;
};

// The window thread's registered windows, for GLFW's callback.
std::map<GLFWwindow*, Fallback>& fallbacks() {
    static std::map<GLFWwindow*, Fallback> table;
    return table;
}

void glfw_dropped(GLFWwindow* window, int count, const char** paths) {
    const auto found = fallbacks().find(window);
    if (found == fallbacks().end() || count <= 0) return;
    // Copied because GLFW's array and strings are valid only until the callback returns.
    const std::vector<std::string> given(paths, paths + count);
    found->second.slot->put(fallback_drop(*found->second.handler, given));
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

std::string file_uri(const std::string& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            uri.push_back(ch);
        } else {
            uri.push_back('%');
            uri.push_back(digits[c >> 4]);
            uri.push_back(digits[c & 15]);
        }
    }
    return uri;
}

// Each type is read at most once; a handler asking again ends the talk, as
// the drop layer's does. One more turn than there are types suffices.
constexpr int most_turns = 16;

}  // namespace

// Fills the offer in place, so bytes read for one call are still there for a later call with the
// same offer.
Step settle_offer(DropHandler& handler, Offer& offer, const std::map<std::string, std::string>& available,
                  bool dropping) {
    for (int turn = 0; turn < most_turns; ++turn) {
        Step step = dropping ? handler.drop(offer) : handler.enter(offer);
        if (!step.read) return step;
        const std::string& type = *step.read;
        if (offer.bytes.contains(type) || std::ranges::find(offer.unreadable, type) != offer.unreadable.end()) {
            return {};
        }
        if (const auto found = available.find(type); found != available.end()) {
            offer.bytes[type] = found->second;
        } else {
            // A missing type is marked, not fatal: the handler is asked again and may turn to
            // another type.
            offer.unreadable.push_back(type);
        }
    }
    return {};
}

std::vector<std::string> fallback_drop(DropHandler& handler, const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        if (path.starts_with('/')) list += file_uri(path) + "\r\n";
    }
    // With no absolute path left, the handler is not asked at all.
    if (list.empty()) return {};
    const std::string type(platform::xdnd::type_uri_list);
    Offer offer{.types = {type}, .bytes = {}, .unreadable = {}};
    // Goes straight to the drop call; the handler gets no enter first, so it must be able to ask
    // for its type from here.
    Step step = settle_offer(handler, offer, {{type, list}}, true);
    return step.accept ? std::move(step.texts) : std::vector<std::string>{};
}

DropRegistration register_drop_window(GLFWwindow* window, std::shared_ptr<DropHandler> target,
                                      std::shared_ptr<DropSlot> slot) {
    // An empty registration is the only sign of failure; callers test registered().
    if (window == nullptr || !host::is_own_window(window) || !target || !slot) return {};
    auto layer = platform::drop::shared_layer();
    const unsigned long id = host::win32::x_window(window);
    if (!layer || id == 0) return {};
    // Whatever the window had goes first: one handler is attached at a time.
    layer->detach(id);
    layer->attach(id, target, slot);
    fallbacks()[window] = Fallback{.handler = target, .slot = slot};
    glfwSetDropCallback(window, glfw_dropped);
    // The pointers are moved only now, after the layer and the table have been given theirs.
    return {.window = window, .x_window = id, .target = std::move(target), .slot = std::move(slot)};
}

DropRegistration register_drop_target(std::string_view title, std::shared_ptr<DropHandler> target,
                                      std::shared_ptr<DropSlot> slot) {
    return register_drop_window(host::win32::find_own_window(title), std::move(target), std::move(slot));
}

void unregister_drop(DropRegistration& registration) {
    if (!registration.registered()) return;
    auto layer = platform::drop::shared_layer();
    // The layer's route is compared with our handler, so a window since taken over by another
    // handler keeps it.
    if (layer && layer->route(registration.x_window) == registration.target) layer->detach(registration.x_window);
    const auto found = fallbacks().find(registration.window);
    // A later registration has put its own slot into the entry; then both the entry and the
    // callback are left to it.
    if (found != fallbacks().end() && found->second.slot == registration.slot) {
        fallbacks().erase(found);
        glfwSetDropCallback(registration.window, nullptr);
    }
    // Emptied, so a second call returns at once.
    registration = {};
}

bool test_drop(const DropRegistration& registration, std::string_view text) {
    auto log = logging::logger("harvel::ui");
    auto layer = registration.registered() ? platform::drop::shared_layer() : nullptr;
    if (!layer || !registration.target || layer->route(registration.x_window) != registration.target) {
        log->warn("test drop: the window holds no drop target of ours");
        return false;
    }
    // Text offered for copying, as a source offers UTF-8 text.
    const std::string type(platform::xdnd::type_utf8_string);
    const std::map<std::string, std::string> available{{type, std::string(text)}};
    Offer offer{.types = {type}, .bytes = {}, .unreadable = {}};
    const Step entered = settle_offer(*registration.target, offer, available, false);
    int effect = 0;
    if (entered.accept) {
        // The same offer goes on, so a type read on entering is not asked for again.
        Step dropped = settle_offer(*registration.target, offer, available, true);
        if (dropped.accept) {
            effect = 1;
            registration.slot->put(std::move(dropped.texts));
        }
    } else {
        // Only a refused enter is followed by leave; an accepted one goes on to the drop.
        registration.target->leave();
    }
    log->info("test drop: {} (effect {})", text, effect);
    return effect == 1;
}

}  // namespace harvel::ui::droptarget
