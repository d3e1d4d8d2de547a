#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file of `size` bytes that begins with `head`: the rest is a hole, so it
// takes no disk however large it reads.
inline bool plant_huge_file(const QString& path, const QByteArray& head, qint64 size) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(head) == head.size() &&
           f.resize(size);
}
