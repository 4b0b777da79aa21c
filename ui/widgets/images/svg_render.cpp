// SVG through librsvg, from memory: the handle has no base file, so
// librsvg resolves no reference to another file or address. Drawn by cairo
// into a premultiplied ARGB32 surface (native-endian words), which becomes
// our RGBA byte order.

#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "ui/widgets/images/detail/decoders.h"

namespace harvel::ui::widgets::detail {
namespace {

// The freeing function is part of the type, so the deleter holds no state, and `unique_ptr` calls
// it only for a non-null pointer.
template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};
using Handle = std::unique_ptr<RsvgHandle, Freer<g_object_unref>>;
using Stream = std::unique_ptr<GInputStream, Freer<g_object_unref>>;
using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Freer<cairo_destroy>>;

Handle open_svg(std::span<const std::uint8_t> bytes) {
    // The stream borrows the bytes without copying or freeing them. They need to last only for
    // this call, as the handle is read synchronously before the stream goes.
    const Stream stream(g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
    GError* error = nullptr;
    Handle handle(rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
    // The error's text is dropped; the caller learns of the failure from the null handle.
    if (error) g_error_free(error);
    return handle;
}

}  // namespace

std::expected<DecodedImage, ImageError> render_svg(std::span<const std::uint8_t> bytes, int pixel_size) {
    if (pixel_size > largest_svg_side) return std::unexpected(ImageError::too_large);
    const Handle handle = open_svg(bytes);
    if (!handle) return std::unexpected(ImageError::broken);

    double own_width = 0, own_height = 0;
    // A document may state no size, or one that can't be used. Zero, negative and non-finite
    // values count as none, which also keeps `fitted_size` from dividing by zero.
    const bool has_size = rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &own_width, &own_height) &&
                          std::isfinite(own_width) && std::isfinite(own_height) && own_width > 0 && own_height > 0;
    PixelSize size;
    if (pixel_size > 0) {
        // Without a size of its own there is no aspect to follow, so the drawing gets a square
        // viewport.
        size = has_size ? fitted_size(own_width, own_height, pixel_size) : PixelSize{pixel_size, pixel_size};
    } else {
        if (!has_size) return std::unexpected(ImageError::bad_size);
        if (own_width > largest_svg_side || own_height > largest_svg_side)
            return std::unexpected(ImageError::too_large);
        // Rounds the longer side to whole pixels and fits the other to it: 20.4 × 10.2 gives 20
        // and then 20 × 10. A drawing 0.3 across gives 0, which `fitted_size` raises to 1 × 1. The
        // check above keeps the result within 256.
        size = fitted_size(own_width, own_height, static_cast<int>(std::max(own_width, own_height) + 0.5));
    }

    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
    // Cairo reports a failed creation through the surface's status, not through a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::unexpected(ImageError::broken);
    {
        // The inner scope destroys the context before the surface's pixels are read.
        const Cairo cr(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
        GError* error = nullptr;
        const bool drawn = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
        if (error) g_error_free(error);
        if (!drawn) return std::unexpected(ImageError::broken);
    }
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(surface.get());

    DecodedImage image{size.width, size.height, {}};
    image.rgba.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < size.height; ++y) {
        // Source rows lie `stride` bytes apart, as cairo chose, while the output rows are packed
        // at four bytes a pixel.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = image.rgba.data() + static_cast<std::size_t>(y) * size.width * 4;
        for (int x = 0; x < size.width; ++x) {
            // Shifting the word's value works in either byte order: 0x80402010 becomes the bytes
            // 0x40, 0x20, 0x10, 0x80. Cairo has already multiplied the colours by alpha, so they
            // are copied as they are.
            const std::uint32_t argb = row[x];
            out[4 * x + 0] = static_cast<std::uint8_t>(argb >> 16);
            out[4 * x + 1] = static_cast<std::uint8_t>(argb >> 8);
            out[4 * x + 2] = static_cast<std::uint8_t>(argb);
            out[4 * x + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return image;
}

}  // namespace harvel::ui::widgets::detail
