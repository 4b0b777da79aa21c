#include "ui/droptarget/drop_state.h"

#include <GLFW/glfw3.h>

#include <map>

#include "platform/drop/drop_layer.h"
#include "platform/x11/xdnd_atoms.h"
#include "ui/droptarget/drop_reader.h"
#include "ui/host/desktop/lookups.h"

namespace harvel::ui::droptarget {
namespace {

struct Fallback {
    std::shared_ptr<platform::drop::DropHandler> handler;
    std::shared_ptr<platform::drop::DropSlot> slot;
};

// The window thread's registered windows, for GLFW's callback.
std::map<GLFWwindow*, Fallback>& fallbacks() {
    static std::map<GLFWwindow*, Fallback> table;
    return table;
}

void glfw_dropped(GLFWwindow* window, int count, const char** paths) {
    const auto found = fallbacks().find(window);
    if (found == fallbacks().end() || count <= 0) return;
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

}  // namespace

std::vector<std::string> fallback_drop(platform::drop::DropHandler& handler, const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        if (path.starts_with('/')) list += file_uri(path) + "\r\n";
    }
    if (list.empty()) return {};
    const std::string type(platform::xdnd::type_uri_list);
    platform::drop::Offer offer{.types = {type}, .bytes = {{type, list}}, .unreadable = {}};
    for (int turn = 0; turn < 8; ++turn) {
        platform::drop::Step step = handler.drop(offer);
        if (!step.read) return step.accept ? std::move(step.texts) : std::vector<std::string>{};
        if (offer.bytes.contains(*step.read)) return {};
        offer.unreadable.push_back(*step.read);
    }
    return {};
}

DropState::DropState(std::shared_ptr<platform::drop::DropHandler> handler)
    : handler_(handler ? std::move(handler) : std::make_shared<DropReader>()) {}

DropState::~DropState() { release(); }

void DropState::release() {
    if (!window_) return;
    if (auto layer = platform::drop::shared_layer()) layer->detach(x_window_);
    fallbacks().erase(window_);
    glfwSetDropCallback(window_, nullptr);
    window_ = nullptr;
    x_window_ = 0;
}

std::vector<std::string> DropState::take_dropped(GLFWwindow* window, const std::function<void()>& wake) {
    if (window != window_) {
        release();
        auto layer = window ? platform::drop::shared_layer() : nullptr;
        const unsigned long id = window ? host::win32::x_window(window) : 0;
        if (layer && id != 0) {
            std::vector<std::string> left = slot_ ? slot_->take() : std::vector<std::string>{};
            slot_ = std::make_shared<platform::drop::DropSlot>(wake);
            slot_->put(std::move(left));
            layer->attach(id, handler_, slot_);
            fallbacks()[window] = Fallback{.handler = handler_, .slot = slot_};
            glfwSetDropCallback(window, glfw_dropped);
            window_ = window;
            x_window_ = id;
        }
    }
    return slot_ ? slot_->take() : std::vector<std::string>{};
}

}  // namespace harvel::ui::droptarget
