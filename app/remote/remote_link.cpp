/*
 * Creates the remote control over the data folder, feeds it the user's settings and lists the
 * addresses its pages are reached at. Settings take one of two paths: applied on the calling
 * thread, or recorded there and applied on a spawned one. Both convert them first, so the remote
 * sees its own settings type and not the model's. The control may be null when there is no data
 * folder, and the address list then comes out empty.
 */
#include "app/remote/remote_link.h"

#include "app/launch/spawn.h"
#include "ipc/data_dir.h"
#include "model/remote/remote_page_texts.h"
#include "model/remote/remote_public_url.h"
#include "model/remote/remote_settings.h"

namespace harvel::app {

remote::RemoteSettings remote_settings_of(const model::Settings& settings) {
    const model::RemoteSettings config = model::remote_config_from_settings(settings);
    return {config.on, config.port, config.listen, config.extra_hosts};
}

std::shared_ptr<remote::RemoteControl> start_remote_control(ipc::AppInbox inbox, const model::Settings& settings,
                                                            bool wait) {
    const auto data = ipc::data_dir();
    if (!data) return nullptr;
    // The callback captures nothing, so the remote can keep it for as long as it likes.
    remote::RemoteLinks links{std::move(inbox), [](const std::string& languages) {
                                  model::RemotePageTexts page = model::remote_page_texts(languages);
                                  return remote::TextsAnswer{std::move(page.code), page.rtl,
                                                             {page.texts.begin(), page.texts.end()}};
                              }};
    auto control = remote::RemoteControl::create(*data / "remote", std::move(links));
    if (wait) {
        control->apply_settings(remote_settings_of(settings));
    } else {
        apply_remote_settings_later(control, settings);
    }
    return control;
}

void apply_remote_settings_later(const std::shared_ptr<remote::RemoteControl>& control,
                                 const model::Settings& settings) {
    // The settings are recorded before the thread starts, so the caller's reference need not
    // outlive this call. The thread captures its own shared pointer, which keeps the control alive
    // until the work is done.
    control->want_settings(remote_settings_of(settings));
    launch::spawn_named("remote settings", [control] { control->apply_wanted(); });
}

std::vector<std::string> remote_page_addresses(const remote::RemoteControl* control) {
    if (control == nullptr) return {};
    std::vector<std::string> addresses = control->status_sorted();
    // Checked before the public address is added, so that address is not shown alone while nothing
    // listens. It goes to the front because the pairing answer builds its QR text from the first
    // entry.
    if (addresses.empty()) return addresses;
    if (auto public_url = model::remote_public_url()) addresses.insert(addresses.begin(), std::move(*public_url));
    return addresses;
}

}  // namespace harvel::app
