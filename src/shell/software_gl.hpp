// Whether OpenGL on this machine can only be drawn in software: there is no
// GPU render node to open, or Mesa is told to draw in software. WebKit's GPU
// path is then its CPU path through an emulated GPU (llvmpipe), which is
// slower and larger than drawing on the CPU: a change's first frame took
// several times as long, and the process tree held about a fifth more.
#pragma once

#include <filesystem>

namespace vantrel::shell {

// `always_software` is LIBGL_ALWAYS_SOFTWARE's value (null when unset), read as
// Mesa reads it; `dri` is where the DRM device nodes are (/dev/dri).
bool gl_only_in_software(const char* always_software, const std::filesystem::path& dri);

// The same for this process's environment and /dev/dri.
bool gl_only_in_software();

}  // namespace vantrel::shell
