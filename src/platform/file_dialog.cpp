#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace platform {
namespace {

OpenFileDialogs real_dialogs;
OpenFileDialogs* current = nullptr;

// Qt reads a filter's pattern from its last parentheses; "*.*" would miss
// every file without a dot on Linux.
QString qt_filter(const FileFilter& f) {
    if (f.pattern == u"*.*") return f.description + QStringLiteral(" (*)");
    if (f.description.endsWith(u'(' + f.pattern + u')')) return f.description;
    return f.description + QStringLiteral(" (") + f.pattern + u')';
}

}  // namespace

QString OpenFileDialogs::choose(QWidget* owner, const QString& title, const std::vector<FileFilter>& filters,
                                const QString& initial_folder) {
    QFileDialog dialog(owner, title, initial_folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList names;
    for (const FileFilter& f : filters) names << qt_filter(f);
    dialog.setNameFilters(names);
    if (!names.isEmpty()) dialog.selectNameFilter(names.first());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

OpenFileDialogs& open_file_dialogs() { return current ? *current : real_dialogs; }
void set_open_file_dialogs(OpenFileDialogs* dialogs) { current = dialogs; }

QString choose_open_file(QWidget* owner, const std::vector<FileFilter>& filters,
                         const QString& initial_folder) {
    const QString folder = QDir::currentPath();
    QString path =
        open_file_dialogs().choose(owner, QStringLiteral("ファイルを開く"), filters, initial_folder);
    QDir::setCurrent(folder);
    return path;
}

}  // namespace platform
