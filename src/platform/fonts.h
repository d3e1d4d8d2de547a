#pragma once

namespace platform {

// Points fontconfig at the project's mapping of the Windows Japanese face names
// (shipped next to the executables); call before the QApplication is made.
void install_font_config();

}  // namespace platform
