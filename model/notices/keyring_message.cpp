/*
 * Fills the browser's name in through a named placeholder, so a translation can put it anywhere in
 * the sentence.
 */
#include "model/notices/keyring_message.h"

#include "i18n/tr.h"

namespace harvel::model {

std::string keyring_message(std::string_view browser) {
    return i18n::format_named(i18n::tr("yt-dlp couldn't get the key to {browser}'s cookies from the system's keyring. "
                                       "Unlock the keyring and look the page up again."),
                              {{"browser", browser}});
}

}  // namespace harvel::model
