/*
 * Turns a text into lines of block characters through libqrencode, which is loaded at run time.
 * The encoder's square of modules is walked two rows at a time, and each pair of modules becomes
 * one character. Positions outside the square count as light, which is what draws the border. A
 * missing library or a failed encoding gives an empty string.
 */
#include "model/remote/qr_text.h"

#include <qrencode.h>

#include <memory>

#include "platform/lazy/shared_library.h"

namespace harvel::model {

namespace {

constexpr int border_modules = 2;
constexpr unsigned char dark_bit = 1;  // libqrencode's module byte: bit 0 is dark

constexpr std::string_view both_dark = " ";
constexpr std::string_view lower_half = "\u2584";  // upper dark, lower light
constexpr std::string_view upper_half = "\u2580";  // upper light, lower dark
constexpr std::string_view full_block = "\u2588";  // both light

#define QR_CALLS(CALL) CALL(QRcode_encodeString) CALL(QRcode_free)

struct QrCalls {
    QR_CALLS(HARVEL_CALL_SLOT)
};

// libqrencode is opened by the first code drawn; null when it is missing.
const QrCalls* qr_calls() {
    // Being static, the result of the first attempt is kept, a failed load included.
    static const QrCalls* calls =
        platform::load_library<QrCalls>(HARVEL_QRENCODE_SONAME, [](platform::Symbols& symbols, QrCalls& found) { QR_CALLS(HARVEL_CALL_BIND) });
    return calls;
}

struct CodeDeleter {
    void operator()(QRcode* code) const { qr_calls()->QRcode_free(code); }
};

bool dark_at(const QRcode& code, int row, int column) {
    if (row < 0 || column < 0 || row >= code.width || column >= code.width) return false;
    return (code.data[row * code.width + column] & dark_bit) != 0;
}

std::string_view cell(bool upper_dark, bool lower_dark) {
    if (upper_dark) return lower_dark ? both_dark : lower_half;
    return lower_dark ? upper_half : full_block;
}

}  // namespace

std::string qr_text(std::string_view text) {
    const QrCalls* calls = qr_calls();
    if (calls == nullptr) return {};
    // The encoder takes a null-terminated string, which a view does not promise.
    const std::string owned(text);
    const std::unique_ptr<QRcode, CodeDeleter> code(
        calls->QRcode_encodeString(owned.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    if (!code) return {};
    const int size = code->width;
    std::string drawing;
    // With 21 modules the rows run from -2 to 22, giving 13 lines; the last one's lower half, row
    // 23, is outside and so light.
    for (int row = -border_modules; row < size + border_modules; row += 2) {
        for (int column = -border_modules; column < size + border_modules; ++column)
            drawing += cell(dark_at(*code, row, column), dark_at(*code, row + 1, column));
        drawing += '\n';
    }
    return drawing;
}

}  // namespace harvel::model
