// One frame's icons on the window thread, everything already cached: 500
// list rows' file-type icons (the desktop's textures of 25 types) and the
// eleven toolbar icons. The target is at most 0.2 ms a frame and no
// allocation; the "allocations" counter gives the allocations per frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/fileicons/draw_file_icon.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/iconset/drawn/toolbar_icon.h"
#include "ui/theme/publication.h"
#include "ui/widgets/images/image_store.h"

namespace {

using namespace harvel;
using namespace harvel::ui;

// Raised by the replaced operator new at the end, so it counts allocations from the whole program,
// setup included; only the difference between two readings means anything.
std::atomic<std::size_t> allocations{0};

// 500 rows cycle through these 25 types, so each type comes up on 20 rows.
constexpr const char* extensions[] = {"zip", "pdf", "mp4", "mkv", "mp3", "iso", "exe", "deb", "txt",
                                      "png", "jpg", "docx", "xlsx", "pptx", "html", "py", "ttf", "pem",
                                      "ics", "vcf", "7z", "flac", "epub", "torrent", "svg"};

// One ImGui frame stays open for the whole run, and each iteration redraws into the same window's
// draw list; nothing is rendered. The library may call this several times to settle the iteration
// count, so all that is set up here is also undone here.
void icons_of_one_frame(benchmark::State& state) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* atlas = nullptr;
    int atlas_width = 0, atlas_height = 0;
    // Fetching the pixels builds the font atlas, which has to exist before NewFrame; the pixels
    // themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&atlas, &atlas_width, &atlas_height);
    io.DisplaySize = ImVec2(1200, 12000);
    io.IniFilename = nullptr;
    ImGui::NewFrame();
    ImGui::Begin("bench", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList* list = ImGui::GetWindowDrawList();

    std::size_t textures = 0;
    widgets::image_store().set_texture_hooks(
        {.upload = [&textures](const widgets::DecodedImage&) -> std::optional<ImTextureID> {
             // Counts up before returning, so the first id is 1 and none is the null texture.
             return reinterpret_cast<ImTextureID>(++textures);
         },
         .release = [](ImTextureID) {}});
    theme::publish(theme::classic_theme());

    fileicons::FileIconCache cache([](fileicons::FileIconCache&) { return std::nullopt; });
    std::vector<platform::FileIconKey> rows;
    for (int row = 0; row < 500; ++row)
        rows.push_back(platform::file_icon_key(std::string("file.") + extensions[row % std::size(extensions)]));
    for (const auto& key : rows) {
        (void)cache.choose(key, 16);
        // Hands over an opaque white 16 by 16 image, 1,024 bytes of RGBA, so no icon has to be
        // loaded from the desktop.
        if (cache.state(key, 16) == fileicons::IconState::pending)
            cache.deliver(key, 16, widgets::DecodedImage{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255)});
    }
    const widgets::Painter painter{list, 1, nullptr};
    const auto frame = [&] {
        // The list emptied as the harness does, its room kept.
        list->VtxBuffer.resize(0);
        list->IdxBuffer.resize(0);
        // One command stays because ImDrawList adds primitives to its last command; only its
        // element count goes back to zero.
        list->CmdBuffer.resize(1);
        list->CmdBuffer[0].ElemCount = 0;
        // The write pointers and the vertex index must go back with the buffers, or the next frame
        // would write past their start.
        list->_VtxWritePtr = list->VtxBuffer.Data;
        list->_IdxWritePtr = list->IdxBuffer.Data;
        list->_VtxCurrentIdx = 0;
        for (std::size_t id = 0; id < 11; ++id) {
            const float x = 4 + static_cast<float>(id) * 28;
            icons::paint_toolbar_icon(painter, static_cast<icons::DrawnIcon>(id), id % 3 != 0, {x, 2, x + 24, 26});
        }
        float y = 30;
        for (const auto& key : rows) {
            fileicons::draw(painter, key, {4, y, 20, y + 16}, cache);
            y += 18;
        }
    };
    frame();  // the first frame makes the textures and the draw list's room
    frame();
    // Read after the two warm-up frames, so their allocations stay out of the figure.
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(list->VtxBuffer.Data);
    }
    // Divided by the iterations: 5 allocations over 1,000 frames would show as 0.005.
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
    // The upload hook holds a reference to the local texture count, so it must go before this
    // function returns.
    widgets::image_store().set_texture_hooks({});
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
}
BENCHMARK(icons_of_one_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(std::size_t size) {
    // Relaxed order is enough, as the counter guards no other data.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
// Both forms must free with std::free, since the blocks come from malloc.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

BENCHMARK_MAIN();
