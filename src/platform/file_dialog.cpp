#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include "platform/services.h"

namespace platform {
namespace {

// The patterns a filter matches, read the way Windows reads them: "*.*" is
// every file, with or without a dot in its name (Qt's wildcard wants the dot),
// and a filter may list several patterns separated by ";".
QStringList qt_patterns(const QString& pattern) {
    QStringList patterns;
    for (const QString& p : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString one = p.trimmed();
        patterns << (one == u"*.*" ? QStringLiteral("*") : one);
    }
    return patterns;
}

// Qt writes a file's size and time in the shell's locale (a root shell's C
// gives "2 bytes" and "16 Dec 26"); the list writes them in the program's.
class ListingInProgramLocale : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1, kTimeColumn = 3;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files &&
            (index.column() == kSizeColumn || index.column() == kTimeColumn)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kTimeColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString OpenFileDialogs::choose(QWidget* owner, const QString& title, const std::vector<FileFilter>& filters,
                                const QString& initial_folder) {
    QFileDialog dialog(owner, title, initial_folder);
    // Qt's own dialog, which speaks the program's language on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The list of types shows each description unchanged, as Windows does:
    // Qt matches what a filter's last parentheses hold, so each description
    // gets its patterns in parentheses of their own, which the list hides.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList names;
    for (const FileFilter& f : filters)
        names << f.description + QStringLiteral(" (") + qt_patterns(f.pattern).join(u' ') + u')';
    dialog.setNameFilters(names);
    dialog.setProxyModel(new ListingInProgramLocale(&dialog));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

OpenFileDialogs& OpenFileDialogs::real() {
    static OpenFileDialogs on_screen;
    return on_screen;
}

OpenFileDialogs& open_file_dialogs() { return service<OpenFileDialogs>(); }

QString choose_open_file(QWidget* owner, const std::vector<FileFilter>& filters,
                         const QString& initial_folder) {
    const QString folder = QDir::currentPath();
    QString path =
        open_file_dialogs().choose(owner, QStringLiteral("ファイルを開く"), filters, initial_folder);
    QDir::setCurrent(folder);
    return path;
}

}  // namespace platform
