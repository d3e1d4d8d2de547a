#pragma once

#include "platform/files.h"
#include "platform/services.h"

// The stick's mount point stays as a bare folder on the system disk when the
// stick is pulled: from then on the folder lies on another device.
class PulledStick : public platform::FileOps {
  public:
    // The folder-device query (0 is the first) from which on the device differs.
    explicit PulledStick(int pulled_at_query = 1) : pulled_at_(pulled_at_query) {}
    void pull_now() { pulled_at_ = queries_; }
    std::optional<uint64_t> folder_device(const QString& folder) override {
        auto device = FileOps::folder_device(folder);
        if (queries_++ >= pulled_at_ && device) return *device + 1;
        return device;
    }

  private:
    int pulled_at_;
    int queries_ = 0;
    platform::ScopedService<platform::FileOps> in_place_{*this};
};
