#pragma once
// The text-fit audit: with QRV_FIT_AUDIT naming a file, every text painted
// more than a point outside its clip rectangle, every pair of different
// texts painted over one another on one layer, every text a field's or a
// button's box cuts (partly over it, partly out), and every caption that
// comes within a point and a half of its button's side, is written there
// once per run, for translators and the layouts' tests to find the texts
// that don't fit. Off, it costs one test per painted text and box.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::ui::text {

struct TextRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct AuditedText {
    std::string_view language;
    std::uint64_t window = 0;
    std::uint64_t frame = 0;
    int layer = 0;
    TextRect rect;
    TextRect clip;
    std::string_view text;
};

class FitAudit {
public:
    // The process's audit, from QRV_FIT_AUDIT read once.
    static FitAudit& process();
    // Opens the file for appending, created 0600; inactive when that fails.
    explicit FitAudit(const std::optional<std::filesystem::path>& file);
    ~FitAudit();
    FitAudit(const FitAudit&) = delete;
    FitAudit& operator=(const FitAudit&) = delete;

    bool active() const { return fd_ >= 0; }
    void record(const AuditedText& text);
    // A field's or a button's box painted in `window`'s `frame`.
    void record_box(std::string_view language, std::uint64_t window, std::uint64_t frame, const TextRect& box,
                    bool button);

private:
    struct Painted {
        int layer;
        TextRect visible;
        std::string text;
    };
    struct Box {
        TextRect rect;
        bool button = false;
    };
    struct WindowFrame {
        std::uint64_t frame = 0;
        std::vector<Painted> texts;
        std::vector<Box> boxes;
    };
    WindowFrame& frame_of(std::uint64_t window, std::uint64_t frame);
    void check_box(std::string_view language, const Box& box, const Painted& text);
    void write_once(std::string line);

    int fd_ = -1;
    std::mutex mutex_;
    std::set<std::string> written_;
    std::map<std::uint64_t, WindowFrame> windows_;
};

}  // namespace harvel::ui::text
