/*
 * Digests a frame's draw data so that two frames can be compared by one number. draw_fingerprint
 * feeds a Digest the framebuffer size and clear colour, then the display rectangle, then each
 * list's vertices, indices and commands in drawing order. Blocks are hashed as raw bytes, so
 * whatever goes in must have no padding, whose stray values would make equal frames differ.
 */
#include "ui/host/render/draw_fingerprint.h"

#include <imgui.h>

#include <functional>
#include <string_view>
#include <vector>

namespace harvel::ui::host {
namespace {

// ImGui's vertex is two points and a colour, with no padding to hash.
static_assert(sizeof(ImDrawVert) == 2 * sizeof(ImVec2) + sizeof(ImU32));

// One command's part in the picture, laid out without padding.
struct CommandKey {
    float clip[4];
    // The texture counts by its id alone; new pixels under the same id leave the digest as it was.
    std::uint64_t texture;
    std::uint32_t vertex_offset;
    std::uint32_t index_offset;
    std::uint32_t elements;
    std::uint32_t callback;
};
// Sixteen bytes of clip, eight of texture and four 4-byte fields make 40; a new field must keep
// the struct free of padding and be added to this sum.
static_assert(sizeof(CommandKey) == 4 * sizeof(float) + 8 + 4 * 4);

// std::hash promises equal results only within one run of the program, so a digest is not for
// storing.
class Digest {
public:
    void add_bytes(const void* bytes, std::size_t size) {
        mix(std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), size)));
        // The size goes in too, so an empty block still changes the digest.
        mix(size);
    }
    std::uint64_t value() const { return value_; }

private:
    // Order matters, as each part meets the value left by those before it. Multiplying carries
    // bits only upwards; the shift brings high ones back down. Overflow wraps, as unsigned
    // arithmetic does.
    void mix(std::uint64_t part) { value_ = (value_ ^ part) * 0x100000001b3ULL + (value_ >> 29); }
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t draw_fingerprint(const ImDrawData* data, int framebuffer_width, int framebuffer_height,
                               const ClearColour& clear) {
    Digest digest;
    const float frame[] = {static_cast<float>(framebuffer_width), static_cast<float>(framebuffer_height), clear[0],
                           clear[1], clear[2], clear[3]};
    digest.add_bytes(frame, sizeof frame);
    // A frame without draw data is just the clear, which the size and colour already describe.
    if (data == nullptr) return digest.value();
    const float display[] = {data->DisplayPos.x,  data->DisplayPos.y,         data->DisplaySize.x,
                             data->DisplaySize.y, data->FramebufferScale.x, data->FramebufferScale.y};
    digest.add_bytes(display, sizeof display);
    std::vector<CommandKey> commands;
    for (int list = 0; list < data->CmdListsCount; ++list) {
        const ImDrawList* drawn = data->CmdLists[list];
        digest.add_bytes(drawn->VtxBuffer.Data, static_cast<std::size_t>(drawn->VtxBuffer.Size) * sizeof(ImDrawVert));
        digest.add_bytes(drawn->IdxBuffer.Data, static_cast<std::size_t>(drawn->IdxBuffer.Size) * sizeof(ImDrawIdx));
        commands.clear();
        for (const ImDrawCmd& command : drawn->CmdBuffer) {
            commands.push_back({.clip = {command.ClipRect.x, command.ClipRect.y, command.ClipRect.z, command.ClipRect.w},
                                .texture = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(command.TextureId)),
                                .vertex_offset = command.VtxOffset,
                                .index_offset = command.IdxOffset,
                                .elements = command.ElemCount,
                                .callback = command.UserCallback != nullptr});
        }
        digest.add_bytes(commands.data(), commands.size() * sizeof(CommandKey));
    }
    return digest.value();
}

}  // namespace harvel::ui::host
