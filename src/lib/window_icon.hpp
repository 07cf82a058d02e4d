// The built-in window icon, rendered from the product mark at build time.
#pragma once

#include "shell/shell.hpp"

vantrel::shell::Icon window_icon_pixels();
