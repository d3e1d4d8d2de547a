#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

WorkingFolder::WorkingFolder() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

WorkingFolder::~WorkingFolder() { QDir::setCurrent(old_); }

QString WorkingFolder::path(const QString& name) const { return dir_.filePath(name); }

void WorkingFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray WorkingFolder::read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WorkingFolder::exists(const QString& name) const { return QFileInfo::exists(path(name)); }
