#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "platform/window.h"
#include "store/backup_files.h"
#include "store/product_file.h"

namespace store {

// Named copies of the product file next to it: made, deleted, put back.
class Backup : public platform::Window {
    Q_OBJECT
  public:
    Backup();

    void back_up_product_file();
    void delete_backup();
    void restore_product_file();
    void leave_backup_screen();
    void list_backup_files();

    // Nothing while the storage place is the USB stick and none is mounted.
    const std::optional<QString>& storage_folder() const { return storage_folder_; }

    QLabel* Label2;
    QListWidget* List1;
    QPushButton* Command3;
    QPushButton* Command4;
    QLineEdit* Text1;
    QPushButton* Command2;
    QPushButton* Command1;

  protected:
    void on_load() override;

  private:
    std::optional<BackupEntry> selected_entry() const;

    std::optional<QString> storage_folder_;
    ProductFiles files_;
};

}  // namespace store
