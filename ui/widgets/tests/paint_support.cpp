/*
 * Paints into an ImGui window that is never rendered and works out on the CPU which pixels the
 * resulting triangles cover. SetUp opens a frame and a window and keeps its draw list; painters
 * append to that list and to the shared record, and the coverage queries read the list's buffers
 * back. Row and column queries are both filters over the same pixel map. The list belongs to the
 * ImGui context, so it may be used only between SetUp and TearDown.
 */
#include "paint_support.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::widgets::testing {

void publish_test_theme(const std::function<void(theme::Theme&)>& change) {
    theme::Theme record = theme::classic_theme();
    std::uint8_t n = 1;
    // The first role gets rgb(1, 1, 0), the second rgb(2, 2, 0); the 8-bit counter keeps them
    // distinct for up to 255 roles.
    for (const auto& role : theme::palette_roles()) record.light.*role.field = theme::rgb(n, n, 0), ++n;
    record.id = "paint-test";
    // Runs after the defaults are filled in, so a test can override any colour or the id.
    if (change) change(record);
    theme::set_dark_mode(false);
    theme::publish(std::move(record));
}

void DrawListTest::SetUp() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Fetching the pixels builds the font atlas, which has to exist before NewFrame when no
    // renderer backend supplies it; the pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.DisplaySize = ImVec2(800, 600);
    // Without a file name ImGui neither loads nor saves window settings, so runs don't affect each
    // other.
    io.IniFilename = nullptr;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("paint", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    list_ = ImGui::GetWindowDrawList();
    clear();
}

void DrawListTest::TearDown() {
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext(context_);
}

void DrawListTest::clear() {
    list_->VtxBuffer.resize(0);
    list_->IdxBuffer.resize(0);
    // The write pointers and the vertex counter must go back together with the sizes, or the next
    // primitive would write at the old position and index from the old vertices.
    list_->_VtxWritePtr = list_->VtxBuffer.Data;
    list_->_IdxWritePtr = list_->IdxBuffer.Data;
    list_->_VtxCurrentIdx = 0;
    record_.clear();
}

namespace {

// Twice the signed area of a, b and the point; the sign tells the side. For a = (0, 0), b = (2,
// 0), the point (1, 1) gives 2 and (1, -1) gives -2.
float edge(ImVec2 a, ImVec2 b, float px, float py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); }

}  // namespace

std::map<std::pair<int, int>, std::uint32_t> DrawListTest::covered_pixels(float ppp) const {
    std::map<std::pair<int, int>, std::uint32_t> out;
    const auto& vtx = list_->VtxBuffer;
    const auto& idx = list_->IdxBuffer;
    // Indices count from each command's vertex offset; the rig's meshes stay
    // in the first 65536 vertices, so offset 0 holds.
    for (int i = 0; i + 2 < idx.Size; i += 3) {
        const ImDrawVert& a = vtx[idx[i]];
        const ImDrawVert& b = vtx[idx[i + 1]];
        const ImDrawVert& c = vtx[idx[i + 2]];
        if ((a.col >> 24) == 0 || (b.col >> 24) == 0 || (c.col >> 24) == 0) continue;
        const ImVec2 pa(a.pos.x * ppp, a.pos.y * ppp), pb(b.pos.x * ppp, b.pos.y * ppp),
            pc(c.pos.x * ppp, c.pos.y * ppp);
        // The bounds are half open: x from 1.2 to 3.5 tests pixels 1, 2 and 3.
        const int x0 = static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x})));
        const int x1 = static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x})));
        const int y0 = static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y})));
        const int y1 = static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y})));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Just off the centre, so a square pixel's diagonal (where its two
                // triangles meet) never passes through the sample.
                const float px = x + 0.513f, py = y + 0.507f;
                const float e0 = edge(pa, pb, px, py), e1 = edge(pb, pc, px, py), e2 = edge(pc, pa, px, py);
                // Either winding counts, and a triangle without area covers nothing.
                const bool inside = (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
                if (inside) out[{x, y}] = a.col;
            }
    }
    return out;
}

std::vector<int> DrawListTest::covered_rows(float ppp) const {
    std::set<int> rows;
    for (const auto& [pixel, colour] : covered_pixels(ppp)) rows.insert(pixel.second);
    return {rows.begin(), rows.end()};
}

std::vector<int> DrawListTest::covered_columns_in_row(float ppp, int row) const {
    std::vector<int> columns;
    // The map is ordered by column, then row, so the columns of one row come out ascending and
    // unique without sorting.
    for (const auto& [pixel, colour] : covered_pixels(ppp))
        if (pixel.second == row) columns.push_back(pixel.first);
    return columns;
}

}  // namespace harvel::ui::widgets::testing
