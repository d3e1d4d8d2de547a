#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace platform {

// One filter of the open-file dialog, as Windows writes it: a description and
// a pattern ("*.*" stands for every file).
struct FileFilter {
    QString description;
    QString pattern;
};

// The open-file dialog goes through here, so a test chooses a file without one.
class OpenFileDialogs {
  public:
    virtual ~OpenFileDialogs() = default;
    // The full path of the chosen existing file, or "" when the user cancels.
    virtual QString choose(QWidget* owner, const QString& title, const std::vector<FileFilter>& filters,
                           const QString& initial_folder);
    // The dialog on screen (a test chooses a file instead: platform/services.h).
    static OpenFileDialogs& real();
};

OpenFileDialogs& open_file_dialogs();

// Shows the dialog titled "ファイルを開く", the first filter selected; the
// current folder is the same afterwards, whatever folder the user visited.
QString choose_open_file(QWidget* owner, const std::vector<FileFilter>& filters,
                         const QString& initial_folder = QString());

}  // namespace platform
