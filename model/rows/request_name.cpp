/*
 * Chooses between the request's own name and one made from the address.
 */
#include "model/rows/request_name.h"

#include "engine/naming/file_name.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::model {

std::string request_file_name(const engine::Url& address, const ipc::IpcRequest& request) {
    // Only the test trims: a name of nothing but blanks counts as missing, while any other reaches
    // the sanitizer untrimmed.
    if (request.name && !engine::trim_white_space(*request.name).empty())
        return engine::sanitize_file_name(*request.name);
    engine::NameHints hints;
    hints.content_type = request.mime;
    return engine::choose_file_name(address.text(), hints);
}

}  // namespace harvel::model
