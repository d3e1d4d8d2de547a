#pragma once

#include <QString>
#include <memory>

class QLocalServer;

namespace platform {

// Holds a name in the abstract socket namespace for as long as the program runs:
// the kernel frees it when the process ends, so a crash leaves nothing stale.
class SingleInstance {
  public:
    explicit SingleInstance(const QString& name = default_name());
    ~SingleInstance();
    // false when another process already holds the name.
    bool acquired() const { return acquired_; }
    static QString default_name();

  private:
    std::unique_ptr<QLocalServer> server_;
    bool acquired_ = false;
};

}  // namespace platform
