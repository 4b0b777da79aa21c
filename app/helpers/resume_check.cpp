#include "app/helpers/resume_check.h"

#include <system_error>

#include "engine/state/address_text.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {

bool item_can_resume(const model::Item& item) {
    if (item.job) return true;
    if (item.status == model::Status::Complete) {
        std::error_code error;
        return std::filesystem::exists(item.dest, error);
    }
    return item.downloaded > 0 || item_sidecar_matches(item);
}

bool item_sidecar_matches(const model::Item& item) {
    auto sidecar = engine::ResumeState::load(engine::state_path(item.dest));
    // A sidecar left by another address belongs to a different download
    // that once had this name.
    return sidecar && sidecar->url == engine::address_without_password(item.url.text());
}

}  // namespace harvel::app
