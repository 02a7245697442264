// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

// The directory of the running executable, symbolic links resolved; from argv[0] where the
// platform offers nothing better.
std::filesystem::path ExecutableDirectory(const char* pszArgv0);
