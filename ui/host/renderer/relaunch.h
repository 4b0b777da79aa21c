#pragma once
// Starting a fresh copy after a renderer failed in a way this process
// can't get out of (no first frame, too old an OpenGL ES, a lost card):
// the failure is already recorded, so the copy reads it and passes over
// that renderer. The copy gets "/updated" alone (it waits for this
// process's instance lock) and the environment less the testing override
// and the GL variables a software attempt set. This process then ends at
// once with code 1: the window thread may be stuck in the driver. The list
// is saved first: the copy reads it as soon as this process is gone.

#include <functional>
#include <string_view>

namespace harvel::ui::host {

// Any thread. Never returns.
[[noreturn]] void relaunch(std::string_view message);

// What `relaunch` runs before the copy starts: the windowed run's save of
// the list and its wait for the saver, on whichever thread relaunches.
void set_save_before_relaunch(std::function<void()> save);

}  // namespace harvel::ui::host
