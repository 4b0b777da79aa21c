#pragma once
// Whose key a signed checksum list must carry: yt-dlp's publisher,
// gallery-dl's author, or the makers' own release key. The failures of an
// install name it, so a refusal says whose signature was missing.

namespace harvel::tools {

enum class ListKey { YtDlp, GalleryDl, Release };

}  // namespace harvel::tools
