#pragma once

#include <QByteArray>
#include <QFile>

// One of this thread's own I/O counters ("rchar", "syscw", ...) as the kernel
// keeps it in /proc/thread-self/io; -1 when it cannot be read.
inline qint64 thread_io_count(const QByteArray& counter) {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith(counter + ':')) return line.mid(counter.size() + 1).trimmed().toLongLong();
    return -1;
}
