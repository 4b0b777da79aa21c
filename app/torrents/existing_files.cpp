/*
 * Builds a fixed example of the question, with one path and two others.
 */
#include "app/torrents/existing_files.h"

namespace harvel::app {

ExistingFilesQuestion sample_existing_files() {
    return {.path = "Open Film Archive/Season 1/Episode 01 - The Long Road Home Through the Mountains.mkv",
            .others = 2};
}

}  // namespace harvel::app
