#pragma once
// The graphics driver stays loaded until the process ends. GLFW unloads
// libGL when it terminates, and the driver with it; Mesa's drivers keep
// memory in their globals for the process's life, which an unload turns
// into leaks (and a later start of GLFW would load them all over again).

namespace harvel::ui::host {

// With a context made: every driver module now loaded is made resident.
void keep_driver_loaded();

}  // namespace harvel::ui::host
