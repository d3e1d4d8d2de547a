/*
 * Makes a FIFO at each path, then starts a watcher thread that polls the pipes every 5 ms. It
 * records in a bitmask each pipe that a reader has opened. The destructor stops the watcher and
 * joins it.
 */
#include "support/planted_fifos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <chrono>

PlantedFifos::PlantedFifos(const QStringList& paths) : paths_(paths) {
    for (const QString& p : paths_) {
        names_.push_back(QFile::encodeName(p));
        // A single failed mkfifo, such as one where a file already lies at the path, leaves
        // planted_ false for good.
        planted_ = ::mkfifo(names_.back().constData(), 0644) == 0 && planted_;
    }
    watcher_ = std::thread([this] { watch(); });
}

PlantedFifos::~PlantedFifos() {
    stop_ = true;
    watcher_.join();
}

QStringList PlantedFifos::opened() const {
    QStringList out;
    for (int i = 0; i < paths_.size(); ++i)
        if (opened_ & (1u << i)) out << paths_[i];
    return out;
}

void PlantedFifos::watch() {
    while (!stop_) {
        for (size_t i = 0; i < names_.size(); ++i) {
            // Opening for writing without waiting succeeds only while a reader has it open.
            const int fd = ::open(names_[i].constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            // Bit i marks paths_[i], and once set it stays set.
            opened_ |= 1u << i;
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
