#pragma once

namespace platform {

// Makes the texts Qt draws itself (the open-file dialog, the text boxes'
// right-click menu, Qt's own message boxes) Japanese, whatever the shell's
// locale: shop staff read Japanese, and a root shell is often C or POSIX.
// Call once the QApplication exists; false when Qt's Japanese catalogue is
// not installed, and those texts stay English.
bool install_japanese_translations();

}  // namespace platform
