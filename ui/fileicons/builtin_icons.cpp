/*
 * Turns a file-icon key into one of the bundled Tango pictures and paints it at the size a list
 * row needs. The key gives a picture name through a fixed extension table, the name and pixel
 * width give an image source, and the image store makes a texture from that source. draw_named
 * keeps the textures it gets in a per-thread map and empties it when the store's texture
 * generation changes. The pictures must be in the store before a texture is asked for, so each
 * draw sees to that first.
 */
#include "ui/fileicons/builtin_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "ui/fileicons/tango_art.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::fileicons {
namespace {

// Each picture with its extensions, blank-separated.
constexpr std::pair<std::string_view, std::string_view> by_extension[] = {
    {"video-x-generic", " ts rm mp4 mkv avi mov wmv flv m4v mpg 3gp ogv vob asf webm mpeg m2ts rmvb "},
    {"audio-x-generic", " mp3 ogg oga wav m4a aac wma ape aif mid flac opus alac aiff midi "},
    {"image-x-generic", " jpg png gif bmp tif ico psd raw cr2 nef dng jpeg webp tiff heic heif avif "},
    {"x-office-drawing", " ai svg eps odg vsd vsdx "},
    {"x-office-drawing-template", " otg "},
    {"package-x-generic",
     " z 7z gz xz lz zip rar tgz bz2 txz zst tar cab arj deb rpm pkg apk jar whl tbz2 lzma snap nupkg flatpak "},
    {"application-x-executable", " so exe msi com scr run bin app dll sys msix appx dylib appimage "},
    {"media-optical", " iso img dmg vhd nrg mdf cue vhdx vmdk toast "},
    {"x-office-document", " pdf doc odt rtf wpd azw xps fb2 cbz cbr docx epub mobi azw3 djvu pages "},
    {"x-office-document-template", " dot ott dotx "},
    {"x-office-spreadsheet", " xls ods csv tsv xlsx xlsm numbers "},
    {"x-office-spreadsheet-template", " xlt ots xltx "},
    {"x-office-presentation", " ppt odp key pps pptx ppsx "},
    {"x-office-presentation-template", " pot otp potx "},
    {"text-html", " htm mht xml html xhtml mhtml "},
    {"text-x-script", " sh py js pl rb mjs ps1 bat cmd php lua vbs bash "},
    {"font-x-generic", " ttf otf fon pfb woff woff2 "},
    {"application-certificate", " crt cer pem der p12 pfx p7b sig asc gpg "},
    {"x-office-calendar", " ics vcs ical "},
    {"x-office-address-book", " vcf vcard "},
};

// The pictures go into the image store the first time one is drawn.
void add_builtin_images() {
    // The initialiser of a local static runs once in the process, even when two threads arrive
    // together, so later calls cost only a check.
    static const bool added = [] {
        widgets::ImageStore& store = widgets::image_store();
        for (const TangoPicture& picture : tango_pictures())
            store.add(std::string(picture.uri), std::vector<std::uint8_t>(picture.bytes.begin(), picture.bytes.end()));
        return true;
    }();
    (void)added;
}

}  // namespace

std::string_view icon_name(const platform::FileIconKey& key) {
    using Kind = platform::FileIconKey::Kind;
    if (key.kind == Kind::folder) return "folder";
    if (key.kind == Kind::folder_open) return "folder-open";
    if (!key.extension) return "text-x-generic";
    // A blank inside the extension could match across two neighbours in a list: "z 7z" occurs in "
    // z 7z gz " although it is not one extension.
    if (key.extension->find(' ') != std::string::npos) return "text-x-generic";
    // The added blanks make the search match whole extensions: a bare "ps" would be found inside
    // "psd". An empty extension becomes two blanks, which no list contains. The search is
    // case-sensitive, so the key has to hold lower case.
    const std::string padded = " " + *key.extension + " ";
    for (const auto& [name, extensions] : by_extension)
        if (extensions.find(padded) != std::string_view::npos) return name;
    return "text-x-generic";
}

std::string builtin_image(std::string_view name, int pixels) {
    std::string uri = "bytes://qrv/file-icon/tango/";
    if (pixels == 16 || pixels == 32) {
        uri += std::to_string(pixels);
        uri += '/';
        uri += name;
        uri += ".png";
    } else {
        uri += "scalable/";
        uri += name;
        uri += ".svg";
    }
    return uri;
}

SnappedIcon snap_icon_rect(const widgets::Rect& rect, float pixels_per_point) {
    // Zero, a negative density and NaN all fail this comparison and count as 1, so the division in
    // snap never divides by zero.
    const float p = pixels_per_point > 0 ? pixels_per_point : 1;
    const auto snap = [p](float v) { return std::round(v * p) / p; };
    SnappedIcon out;
    // Each edge is rounded by itself, so the pixel width depends on the position too: at density
    // 1.25 an 18-point icon covers 23 pixels from x 0 (0 to 22.5, rounded to 23) but 22 from x 10
    // (12.5, rounded to 13, to 35).
    out.rect = {snap(rect.x0), snap(rect.y0), snap(rect.x1), snap(rect.y1)};
    const long width = std::lround(out.rect.width() * p);
    // Only the size asked of the image loader is clamped; a wider rectangle keeps its width and
    // stretches the 512-pixel picture.
    out.pixels = static_cast<int>(std::clamp(width, 1L, 512L));
    return out;
}

void paint_icon_texture(const widgets::Painter& painter, const widgets::ImageTexture& texture, std::string_view name,
                        const widgets::Rect& rect) {
    if (painter.record) painter.note("image", rect, theme::white, std::string(name));
    painter.list->AddImage(texture.id, ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), ImVec2(0, 0), ImVec2(1, 1),
                           theme::white);
}

void draw_named(const widgets::Painter& painter, std::string_view name, const widgets::Rect& rect) {
    add_builtin_images();
    // A rectangle that is already snapped, as draw passes it, stays where it is.
    const SnappedIcon icon = snap_icon_rect(rect, painter.pixels_per_point);
    // The textures made so far, by picture and size: a frame of cached
    // icons builds no image source and allocates nothing. A texture that
    // could not be made is asked of the store again (which remembers it).
    struct Made {
        std::string uri;
        widgets::ImageTexture texture;
    };
    // The transparent comparison lets find take the string_view as it is, without building a
    // string for each draw.
    thread_local std::map<std::string, std::map<int, Made>, std::less<>> made;
    thread_local std::uint64_t generation = 0;
    widgets::ImageStore& store = widgets::image_store();
    // A new generation means the texture ids kept here are no longer valid, so they are dropped
    // before the look-up below.
    if (generation != store.texture_generation()) {
        made.clear();
        generation = store.texture_generation();
    }
    auto of_name = made.find(name);
    if (of_name == made.end()) of_name = made.emplace(std::string(name), std::map<int, Made>{}).first;
    auto at = of_name->second.find(icon.pixels);
    if (at == of_name->second.end()) {
        std::string uri = builtin_image(name, icon.pixels);
        const auto texture = store.texture(uri, icon.pixels);
        if (!texture) {
            // The picture is recorded even when there is no texture to paint, so the harness can
            // still tell which one was chosen.
            if (painter.record) painter.note("image", icon.rect, theme::white, std::move(uri));
            return;
        }
        at = of_name->second.emplace(icon.pixels, Made{std::move(uri), *texture}).first;
    }
    paint_icon_texture(painter, at->second.texture, at->second.uri, icon.rect);
}

}  // namespace harvel::ui::fileicons
