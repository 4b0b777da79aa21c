#pragma once
// The page's files, built into the program from remote/page/.

#include <string_view>

namespace harvel::remote {

struct PageFile {
    std::string_view path;  // as requested, "/app.js"
    std::string_view content_type;
    std::string_view bytes;
};

// "/", "/app.js", "/app.css", "/icon.png", "/manifest.webmanifest".
const PageFile* page_files_begin();
const PageFile* page_files_end();

}  // namespace harvel::remote
