#pragma once
// Opening and making files and folders relative to a folder's descriptor,
// never through a symbolic link, a magic link or onto another mount, so a
// link planted on the way cannot send a write outside that folder; the
// check and the open are one system call, with nothing to race between.

#include <sys/types.h>

#include <expected>
#include <string_view>

#include "i18n/owned_fd.h"

namespace harvel::extract {

using i18n::OwnedFd;

// `openat2` with RESOLVE_BENEATH, NO_SYMLINKS, NO_MAGICLINKS and NO_XDEV;
// the error is the errno (ELOOP or EXDEV for a link or a mount on the way).
std::expected<OwnedFd, int> open_beneath(int folder, const char* name, int flags, mode_t mode = 0);

// The folder `name` inside `folder`, made first when missing, opened.
std::expected<OwnedFd, int> enter_folder(int folder, const char* name);

// Whether an error of `open_beneath` means a link or a mount was in the way.
bool is_link_refusal(int error);

}  // namespace harvel::extract
