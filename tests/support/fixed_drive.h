#pragma once

#include <QString>
#include <optional>

#include "platform/removable_drive.h"
#include "platform/services.h"

// Stands in for the removable-drive finder while it lives: the stick at root, or none.
class FixedDrive : public platform::RemovableDriveFinder {
  public:
    explicit FixedDrive(std::optional<QString> root) : root_(std::move(root)) {}
    std::optional<QString> first_root() const override { return root_; }

  private:
    std::optional<QString> root_;
    platform::ScopedService<platform::RemovableDriveFinder> in_place_{*this};
};
