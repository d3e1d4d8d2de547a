/*
 * A window that makes, deletes and restores named backups of the product file in the storage
 * folder. on_load resolves that folder from the settings' storage place and the removable drive,
 * builds files_ from it and fills the list. Without a folder, the list, name field and three
 * action buttons are disabled, and each action returns at once. Each action reports its outcome in
 * a message; backup and delete always refill the list, and a successful restore closes the window.
 */
#include "store/backup_window.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "settings/user_settings.h"
#include "store/product_store.h"

namespace store {
Backup::Backup() {
    setWindowTitle(QStringLiteral("商品情報バックアップ"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    set_client_twips(8850, 5835);

    Label2 = platform::make_banner(this, QStringLiteral("商品情報バックアップ"), platform::gothic(18),
                                   platform::bgr(platform::kTitleYellow));
    place(Label2, 240, 150, 8385, 435);

    List1 = new QListWidget(this);
    List1->setFont(platform::gothic(14.25));
    place(List1, 240, 750, 8385, 2910);

    auto make_button = [this](const QString& caption, int left, int top, int width) {
        auto* b = platform::make_button(this, caption, platform::gothic(12));
        place(b, left, top, width, 375);
        return b;
    };
    Command3 = make_button(QStringLiteral("選択した項目を削除する"), 270, 3720, 2985);
    Command4 = make_button(QStringLiteral("選択した項目の商品情報を復元する"), 3300, 3720, 5355);

    Text1 = platform::make_line_edit(this, platform::gothic(14.25));
    place(Text1, 270, 4260, 8355, 375);

    Command2 =
        make_button(QStringLiteral("上に入力した項目名で現在の商品情報をバックアップする"), 270, 4680, 8385);
    Command1 = make_button(QStringLiteral("前の画面に戻る"), 6630, 5250, 2025);

    connect(Command2, &QPushButton::clicked, this, [this] { back_up_product_file(); });
    connect(Command3, &QPushButton::clicked, this, [this] { delete_backup(); });
    connect(Command4, &QPushButton::clicked, this, [this] { restore_product_file(); });
    // A double-click takes the same path as the restore button, confirmation question included.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { restore_product_file(); });
    connect(Command1, &QPushButton::clicked, this, [this] { leave_backup_screen(); });
}

void Backup::on_load() {
    // open_backup_screen: only the storage place of the settings matters here.
    const settings::SettingsRead settings = settings::read_settings();
    // The hard-disk place gives an empty folder, so names resolve in the working folder; any other
    // place gives the drive root, which is nullopt when no drive is found.
    storage_folder_ = store::storage_folder(settings.values.storage_place, store::removable_drive_root());
    // The proposed name is set before the folder check, so the field holds it even when it ends up
    // disabled.
    Text1->setText(backup_default_name(platform::now()));
    if (!storage_folder_) {
        for (QWidget* w :
             {static_cast<QWidget*>(List1), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Command2),
              static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command4)})
            w->setEnabled(false);
        platform::show_ok(this, no_removable_drive_message());
        return;
    }
    // files_ is set only when a folder exists; every action's early return on a missing folder
    // keeps the other actions from reaching an unset files_.
    files_ = ProductFiles::in(*storage_folder_);
    list_backup_files();
}

void Backup::list_backup_files() {
    List1->clear();
    if (!storage_folder_) return;
    for (const BackupEntry& e : store::list_backup_files(*storage_folder_)) {
        auto* item = new QListWidgetItem(e.name, List1);
        // The real file name rides in UserRole, because the shown name lacks the ".bak" suffix and
        // cannot tell its letter case.
        item->setData(Qt::UserRole, e.file_name);
    }
    // Deleting and restoring ask for a pick: nothing may look picked before it.
    platform::show_no_current_entry(List1);
}

std::optional<BackupEntry> Backup::selected_entry() const {
    const QList<QListWidgetItem*> items = List1->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    // Only the first selected item is used; the entry is rebuilt from its shown text and stored
    // file name.
    return BackupEntry{items.first()->text(), items.first()->data(Qt::UserRole).toString()};
}

void Backup::back_up_product_file() {
    if (!storage_folder_) return;
    // The converted name is written back into the field before the write, so the user sees the
    // name the backup was saved under: "a/b" becomes "a／b".
    Text1->setText(to_safe_file_name(Text1->text()));
    switch (write_backup(*storage_folder_, files_, Text1->text())) {
        case BackupResult::Done:
            platform::show_ok(this, QStringLiteral("バックアップデータを作成しました"));
            break;
        case BackupResult::ProductMissing:
            platform::show_ok(this, QStringLiteral("商品情報が見当たりません"));
            break;
        case BackupResult::NotWritten:
            platform::show_ok(this, QStringLiteral("バックアップデータを作成できませんでした"));
            break;
        case BackupResult::DriveMissing:
            platform::show_ok(this, no_removable_drive_message());
            break;
    }
    // The list is refilled whatever the result, so a new backup appears at once and the list keeps
    // matching the folder.
    list_backup_files();
}

void Backup::delete_backup() {
    if (!storage_folder_) return;
    auto entry = selected_entry();
    if (!entry) {
        platform::show_ok(this, QStringLiteral("削除するデータをリストから選択して下さい"));
        return;
    }
    if (!platform::ask_yes_no(this, entry->name + platform::CR +
                                        QStringLiteral("のバックアップデータを削除します。よろしいですか？")))
        return;
    if (remove_backup(*storage_folder_, *entry))
        platform::show_ok(this, entry->name + QStringLiteral("を削除しました"));
    else
        platform::show_ok(this, entry->name + QStringLiteral("を削除できませんでした"));
    // The refill drops a removed entry; after a failed removal it shows whatever the folder still
    // holds.
    list_backup_files();
}

void Backup::restore_product_file() {
    if (!storage_folder_) return;
    auto entry = selected_entry();
    if (!entry) {
        platform::show_ok(this, QStringLiteral("復元する為の元データをリストから選択して下さい"));
        return;
    }
    if (!platform::ask_yes_no(
            this, QStringLiteral("「") + entry->name + QStringLiteral("」を読み込みます。") + platform::CR +
                      QStringLiteral("現在登録されている商品情報は消去されますが、よろしいですか？")))
        return;
    // Appended to every failure message: restore_from_backup replaces the product file only whole,
    // so each failing case leaves it as it was.
    const QString unchanged = platform::CR + QStringLiteral("現在の商品情報はそのままです");
    switch (restore_from_backup(*storage_folder_, files_, *entry)) {
        case RestoreResult::Done:
            break;
        case RestoreResult::NotReadable:
            platform::show_ok(this, QStringLiteral("「") + entry->name +
                                        QStringLiteral("」を読み込めませんでした") + unchanged);
            // Only this case refreshes the list, since a backup that is no longer a file also
            // gives NotReadable.
            list_backup_files();
            return;
        case RestoreResult::NotProductFile:
            platform::show_ok(this, QStringLiteral("「") + entry->name +
                                        QStringLiteral("」は商品情報のバックアップデータではありません") +
                                        unchanged);
            return;
        case RestoreResult::NotWritten:
            platform::show_ok(this, QStringLiteral("商品情報を復元できませんでした") + unchanged);
            return;
        case RestoreResult::DriveMissing:
            platform::show_ok(this, no_removable_drive_message() + unchanged);
            return;
    }
    platform::show_ok(this, QStringLiteral("商品情報を復元しました"));
    // After a restore the window closes; leave_backup_screen only calls close().
    leave_backup_screen();
}

// Closing shows the settings window again (its opener), whichever way the window closes.
void Backup::leave_backup_screen() { close(); }

}  // namespace store
