// The interface build, packed into the executable (generated at build time).
#pragma once

#include "shell/assets.hpp"

const vantrel::shell::AssetTable& ui_assets();
