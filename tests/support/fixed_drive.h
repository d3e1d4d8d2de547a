#pragma once

#include <QString>
#include <optional>

#include "platform/removable_drive.h"

// Stands in for the removable-drive finder while it lives: the stick at root, or none.
class FixedDrive : public platform::RemovableDriveFinder {
  public:
    explicit FixedDrive(std::optional<QString> root) : root_(std::move(root)) {
        platform::set_removable_drive_finder(this);
    }
    ~FixedDrive() override { platform::set_removable_drive_finder(nullptr); }
    std::optional<QString> first_root() const override { return root_; }

  private:
    std::optional<QString> root_;
};
