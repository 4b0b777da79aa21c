#pragma once
// OpenGL 3.3 core as libGL exports it (glvnd dispatches to the driver), so
// no loader is needed; GLFW brings no GL header of its own here.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
