#include "app/media/texts/video_names.h"

#include "engine/naming/content_type.h"
#include "engine/naming/sanitize.h"
#include "i18n/text_pieces.h"
#include "tools/video/video_lookup.h"

namespace harvel::app::media {
namespace {

// Video and sound extensions are what a browser's tab shows after a media
// file's name; a document's stays part of its title.
bool is_media_title_extension(std::string_view extension) {
    const auto type = engine::content_type_for_extension(extension);
    return type && (type->starts_with("video/") || type->starts_with("audio/") ||
                    *type == "application/ogg");
}

// `title` is trimmed already, so trimming the stem only cuts its end.
std::string without_media_extension(std::string_view title) {
    const auto dot = title.rfind('.');
    if (dot == std::string_view::npos || !is_media_title_extension(title.substr(dot + 1)))
        return std::string(title);
    const std::string_view stem = i18n::trim_unicode_space(title.substr(0, dot));
    return std::string(stem.empty() ? title : stem);
}

}  // namespace

std::string suggested_file_name(std::string_view title, const tools::QualityChoice& choice) {
    return engine::sanitize_file_name(title) + "." + choice.ext;
}

std::optional<std::string> title_from_request(const ipc::IpcRequest& request,
                                              const tools::VideoDetails& video,
                                              std::string_view address) {
    if (!request.video_title) return std::nullopt;
    const std::string title =
        without_media_extension(i18n::trim_unicode_space(*request.video_title));
    if (title.empty() || !tools::title_is_file_name(video.title, address)) return std::nullopt;
    return title;
}

}  // namespace harvel::app::media
