#include "ui/host/window_host.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <imgui.h>

#include <cstdlib>
#include <string>

#include "app/watch/clipboard_service.h"
#include "logging/logger.h"
#include "ui/host/render/cpu_renderer_heap.h"
#include "ui/host/render/draw_fingerprint.h"
#include "ui/host/render/driver_residence.h"
#include "ui/host/render/gl.h"
#include "ui/host/render/image_textures.h"
#include "ui/host/window/own_windows.h"
#include "ui/theme/publication.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::host {
namespace {

// The atlas's texture, the first one the host uploads.
constexpr TextureKey atlas_texture = 0;

// An extension's entry: asked of the context, not linked. OpenGL ES names
// it for its own extensions.
GLFWglproc reset_status_entry() {
    for (const char* name : {"glGetGraphicsResetStatusARB", "glGetGraphicsResetStatusKHR",
                             "glGetGraphicsResetStatusEXT", "glGetGraphicsResetStatus"}) {
        if (GLFWglproc entry = glfwGetProcAddress(name)) return entry;
    }
    return nullptr;
}

EventQueue::PasteAnswer clipboard_answer() {
    return [](std::uint64_t asking) { return app::clipboard::take_answer(asking); };
}

}  // namespace

WindowHost::WindowHost(ContextRoad road, std::shared_ptr<GlfwSession> session)
    : road_(road), session_(std::move(session)),
      wake_(std::make_shared<WakeSignal>([] { glfwPostEmptyEvent(); })) {}

std::expected<std::unique_ptr<WindowHost>, HostError> WindowHost::open(ContextRoad road,
                                                                      std::shared_ptr<GlfwSession> session) {
    if (!session) {
        auto started = GlfwSession::start();
        if (!started) return std::unexpected(started.error());
        session = std::move(*started);
    }
    return std::unique_ptr<WindowHost>(new WindowHost(road, std::move(session)));
}

std::expected<void, HostError> WindowHost::display_reachable() {
    const char* name = std::getenv("DISPLAY");
    Display* display = name != nullptr && *name != '\0' ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr) return std::unexpected(HostError{.kind = HostErrorKind::EventLoop, .detail = display_failure()});
    XCloseDisplay(display);
    return {};
}

WindowHost::~WindowHost() {
    wake_->close();
    if (main_) {
        main_->native->make_current();
        widgets::image_store().set_texture_hooks({});
        textures_.release();
    }
    secondary_.clear();
    main_.reset();
    session_.reset();
}

ContextFacts WindowHost::main_context_facts() const {
    if (!main_) return {};
    main_->native->make_current();
    return main_->native->context_facts();
}

NativeWindow* WindowHost::window(WindowId id) {
    if (id == main_window_id) return main_ ? main_->native.get() : nullptr;
    auto found = secondary_.find(id);
    return found == secondary_.end() ? nullptr : found->second->native.get();
}

std::expected<std::unique_ptr<WindowHost::HostedWindow>, HostError> WindowHost::make_window(
    const WindowDescription& description, NativeWindow* owner, const ContextCheck& check) {
    auto native = NativeWindow::make(description, main_ ? main_->native.get() : nullptr, owner, zoom_,
                                     [this] { pacer_.frame_wanted(); }, road_);
    if (!native) return std::unexpected(native.error());
    // Before any shader is compiled on a context that is not wanted.
    if (check) {
        if (auto fits = check((*native)->context_facts()); !fits) return std::unexpected(fits.error());
    }
    auto hosted = std::make_unique<HostedWindow>();
    hosted->native = std::move(*native);
    hosted->frame = std::make_unique<WindowFrame>(shared_font_atlas());
    hosted->frame->share_kept_hooks(&kept_hooks_);
    auto renderer = GlRenderer::make(road_ == ContextRoad::Egl);
    if (!renderer) return std::unexpected(HostError{.kind = HostErrorKind::GpuRenderer, .detail = renderer.error()});
    hosted->renderer.emplace(std::move(*renderer));
    return hosted;
}

std::expected<void, HostError> WindowHost::open_main(const WindowDescription& description, double zoom,
                                                    const ContextCheck& check) {
    context_.set_zoom(zoom);
    context_.set_text_scale(theme::desktop_text_scale());
    zoom_ = context_.zoom();
    context_.set_viewport({}, zoom_);
    // A refused context's driver stays for the next attempt too.
    auto made = make_window(description, nullptr, [&check](const ContextFacts& facts) {
        keep_driver_loaded();
        return check ? check(facts) : std::expected<void, HostError>{};
    });
    if (!made) return std::unexpected(made.error());
    main_ = std::move(*made);
    mark_main_window(main_->native->glfw());
    keep_heap_for_cpu_renderer(main_->native->context_facts().renderer);
    reset_status_ = reinterpret_cast<void (*)()>(reset_status_entry());
    if (!main_->native->robust()) {
        logging::logger("harvel::ui")->info("the OpenGL context is not robust: a reset of the card ends the run");
    }
    // The atlas's white pixel paints every shape.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    ImFontAtlas& atlas = shared_font_atlas();
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    textures_.upload(atlas_texture,
                     {.width = width, .height = height,
                      .rgba = std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) * height * 4)});
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(*textures_.texture(atlas_texture))));
    widgets::image_store().set_texture_hooks(image_texture_hooks(textures_));
    return {};
}

double WindowHost::input_time(NativeWindow::Clock::time_point now) const {
    return std::chrono::duration<double>(now - started_).count();
}

void WindowHost::wait_for_frame() {
    const auto now = FramePacer::Clock::now();
    // A paste that gives up lets its window's later events through; events
    // held behind a Tab go in the next frame.
    auto look_at_queue = [this](HostedWindow& hosted) {
        if (auto deadline = hosted.native->events().paste_deadline()) pacer_.look_at(*deadline);
        if (hosted.native->events().has_ready()) pacer_.frame_wanted();
    };
    look_at_queue(*main_);
    for (auto& [id, hosted] : secondary_) look_at_queue(*hosted);
    if (pacer_.due(now)) {
        glfwPollEvents();
    } else {
        glfwWaitEventsTimeout(std::chrono::duration<double>(pacer_.wait_from(now)).count());
    }
    if (wake_->take()) pacer_.frame_wanted();
}

std::expected<void, HostError> WindowHost::run(const HostHooks& hooks) {
    if (!main_) return std::unexpected(HostError{.kind = HostErrorKind::NativeWindow, .detail = "no main window"});
    for (;;) {
        if (hooks.keep_running && !hooks.keep_running()) return {};
        wait_for_frame();
        if (main_->native->take_close_asked() && hooks.close_asked) hooks.close_asked();
        const auto now = FramePacer::Clock::now();
        if (!pacer_.due(now)) continue;
        const bool paced = !pacer_.asked(now);
        pacer_.frame_started(now);
        if (auto drawn = frame(hooks, paced); !drawn) return drawn;
    }
}

bool WindowHost::keeps_last_frame(const HostHooks& hooks) const {
    if (!hooks.still || hooks.redraw_unchanged || !secondary_.empty() || !main_->shown || main_->settling ||
        context_.holds_asks()) {
        return false;
    }
    const auto now = FramePacer::Clock::now();
    return !pacer_.asked(now) && now - last_built_ < longest_kept_frame && hooks.still();
}

std::expected<void, HostError> WindowHost::frame(const HostHooks& hooks, bool paced) {
    context_.set_focused(main_->native->seen().focused);
    context_.set_viewport(main_->native->viewport_state(), main_->native->pixels_per_point());
    if (context_.take_show_asked()) main_->native->show_and_focus();
    context_.set_in_tick(true);
    if (hooks.logic) hooks.logic();
    context_.set_in_tick(false);
    if (paced && keeps_last_frame(hooks)) return {};
    last_built_ = FramePacer::Clock::now();
    asked_this_frame_.clear();
    const ShowWindow show = [this, &hooks](WindowId id, const WindowDescription& description, const FrameBody& body) {
        show_secondary(id, description, body, hooks);
    };
    if (auto drawn = draw(main_window_id, *main_, hooks.update, show, true, hooks); !drawn) return drawn;
    for (const auto& command : context_.take_viewport_commands()) main_->native->apply(command);
    // A zoom key in any window zooms all of them, the new ones too.
    if (context_.zoom() != zoom_) {
        zoom_ = context_.zoom();
        main_->native->set_zoom(zoom_);
        for (auto& [id, hosted] : secondary_) hosted->native->set_zoom(zoom_);
    }
    if (failed_) return std::unexpected(*std::exchange(failed_, std::nullopt));
    // A renderer's vertex arrays belong to its own context alone: deleted
    // with another one current, they would take that context's namesakes.
    bool closed = false;
    for (auto it = secondary_.begin(); it != secondary_.end();) {
        if (asked_this_frame_.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->native->make_current();
        it->second->renderer.reset();
        it = secondary_.erase(it);
        closed = true;
    }
    if (closed) main_->native->make_current();
    return {};
}

std::expected<void, HostError> WindowHost::draw(WindowId id, HostedWindow& window, const FrameBody& body,
                                                const ShowWindow& show, bool main, const HostHooks& hooks) {
    const auto now = NativeWindow::Clock::now();
    FrameInput input = window.native->take_input(now, input_time(now), clipboard_answer());
    const FrameResult result = window.frame->run(std::move(input), body, context_, show, main);
    window.native->set_pointer_shape(result.pointer_shape);
    window.native->make_current();
    textures_.apply_queued();
    if (text_) glyph_textures_.upload(*text_, textures_);
    resolve_texture_ids(result.draw_data, textures_);
    const int width = window.native->framebuffer_width();
    const int height = window.native->framebuffer_height();
    const std::uint64_t fingerprint = draw_fingerprint(result.draw_data, width, height, background);
    const bool damaged = window.native->take_damaged();
    const bool unchanged = !hooks.redraw_unchanged && !damaged && !window.settling && window.shown == fingerprint &&
                           window.shown_textures == textures_.changes();
    if (!unchanged) {
        const ImFontAtlas& atlas = shared_font_atlas();
        window.renderer->draw(result.draw_data, width, height, background,
                              {.texture = atlas.TexID, .u = atlas.TexUvWhitePixel.x, .v = atlas.TexUvWhitePixel.y});
    }
    if (hooks.after_draw) hooks.after_draw(id, width, height);
    if (!unchanged) {
        window.native->swap();
        window.shown = fingerprint;
        window.shown_textures = textures_.changes();
        const std::pair size{width, height};
        window.settling = size != window.shown_size;
        window.shown_size = size;
        if (window.settling) pacer_.frame_wanted();
    }
    window.native->shown_after_draw();
    return check_reset(window, hooks);
}

void WindowHost::show_secondary(WindowId id, const WindowDescription& description, const FrameBody& body,
                                const HostHooks& hooks) {
    if (id == main_window_id || failed_) return;
    asked_this_frame_.insert(id);
    auto found = secondary_.find(id);
    if (found == secondary_.end()) {
        NativeWindow* owner = description.owner ? window(*description.owner) : nullptr;
        auto made = make_window(description, owner);
        if (!made) {
            logging::logger("harvel::ui")->warn("a window could not be made: {}", made.error().user_text());
            return;
        }
        found = secondary_.emplace(id, std::move(*made)).first;
    } else {
        found->second->native->follow(description);
    }
    // A secondary window shows its own popups, each a window of its own
    // drawn within its frame; a window never shows itself.
    const ShowWindow nested = [this, id, &hooks](WindowId inner, const WindowDescription& inner_description,
                                                 const FrameBody& inner_body) {
        if (inner != id) show_secondary(inner, inner_description, inner_body, hooks);
    };
    if (auto drawn = draw(id, *found->second, body, nested, false, hooks); !drawn) failed_ = drawn.error();
    main_->native->make_current();
}

std::expected<void, HostError> WindowHost::check_reset(HostedWindow& window, const HostHooks& hooks) {
    if (!window.native->robust()) return {};
    if (!reset_status_) return {};
    const GLenum status = reinterpret_cast<PFNGLGETGRAPHICSRESETSTATUSARBPROC>(reset_status_)();
    if (status == GL_NO_ERROR) return {};
    logging::logger("harvel::ui")->error("the graphics card was reset (status {:#x})", status);
    if (hooks.card_reset) hooks.card_reset();
    return std::unexpected(HostError{.kind = HostErrorKind::OpenGl, .detail = "the graphics card was reset"});
}

}  // namespace harvel::ui::host
