#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>
#include <vector>

// Pipes planted where the program expects files. A pipe opened for reading
// waits for a writer: whenever one of them has a reader, a watcher opens it for
// writing and closes it again, so the reader gets an empty file instead of
// hanging the test, and the test learns that the pipe was opened.
class PlantedFifos {
  public:
    explicit PlantedFifos(const QStringList& paths);
    ~PlantedFifos();
    PlantedFifos(const PlantedFifos&) = delete;
    PlantedFifos& operator=(const PlantedFifos&) = delete;

    // The planted pipes some reader has opened so far.
    QStringList opened() const;
    bool all_planted() const { return planted_; }

  private:
    void watch();

    QStringList paths_;
    std::vector<QByteArray> names_;  // encoded once: the watcher runs on a thread of its own
    bool planted_ = true;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> opened_{0};  // one bit per path
    std::thread watcher_;
};
