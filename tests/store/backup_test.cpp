/*
 * Exercises product-file backups: the name rules, listing of .bak files, writing and restoring
 * through the file operations, and the Backup window driven by clicks with scripted message
 * answers. FailingOps and FixedClock each put themselves in place for as long as they live, so a
 * test gets a failure or a fixed time just by declaring one in a scope. Window tests write a
 * settings file before open(). Its storage place decides whether files are looked for in the
 * working folder or on a removable drive, whose presence FixedDrive and PulledStick set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/removable_drive.h"
#include "platform/services.h"
#include "settings/user_settings.h"
#include "store/backup_files.h"
#include "store/backup_window.h"
#include "store/product_store.h"
#include "support/fixed_drive.h"
#include "support/patience.h"
#include "support/pulled_stick.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using namespace store;

namespace {

// One header line and one record with code 0001 and the given name, with CR LF ends, in CP932;
// backups are compared against these bytes.
QByteArray product_bytes(const QString& name) {
    return platform::to_cp932(ProductFileHeader + QStringLiteral("\r\n0001\t") + name +
                              QStringLiteral("\t\r\n"));
}

// Fails reads, writes or removals on request; its in_place_ member puts it in place as the file
// operations for as long as it lives, so declaring one in a scope is enough.
class FailingOps : public platform::FileOps {
  public:
    bool fail_read = false, fail_write = false, fail_remove = false;
    std::optional<QByteArray> read(const QString& path, qint64 most_bytes) override {
        return fail_read ? std::nullopt : FileOps::read(path, most_bytes);
    }
    bool write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) override {
        return !fail_write && FileOps::write_new(path, bytes, mode);
    }
    bool remove(const QString& path) override { return !fail_remove && FileOps::remove(path); }

  private:
    // The last member, so the flags already exist when it is put in place.
    platform::ScopedService<platform::FileOps> in_place_{*this};
};

}  // namespace

// Path, wildcard and redirect characters become full-width forms, and a backslash becomes ￥. A
// comma and a double quote become their full-width forms. Control characters such as tab, CR and
// LF are dropped. Anything else, spaces and digits included, stays as typed.
TEST(BackupNames, SafeFileNameTable) {
    struct Case {
        QString typed, safe;
    } cases[] = {
        {"/:\\*?<>|", "／：￥＊？＜＞｜"},
        {"C:\\data\\x", "C：￥data￥x"},
        {"../up", "..／up"},
        {"a\tb\x01\r\nc", "abc"},
        {"a,b，c", "a，b，c"},
        {"say \"hi\"", "say ＂hi＂"},
        {"商品 2024", "商品 2024"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(to_safe_file_name(c.typed), c.safe) << c.typed.toStdString();
    // Every replacement is a character the product file's encoding has.
    EXPECT_FALSE(platform::to_cp932(to_safe_file_name("/:\\*?<>|,\"")).contains('\xA5'));
}

TEST(BackupNames, DefaultNameCarriesTheMoment) {
    EXPECT_EQ(backup_default_name(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3))),
              "2024年03月05日09時05分03秒に作成の商品情報");
    EXPECT_EQ(backup_default_name(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))),
              "2023年12月31日23時59分59秒に作成の商品情報");
}

// Only regular files whose name ends in ".bak" in any case are listed, with hidden ones and a bare
// ".bak" with its empty stem included. "nodotbak", "x.bak.txt", "y.ba" and the folder "d.bak" are
// left out.
TEST(BackupNames, ListTable) {
    WorkingFolder folder;
    for (const char* name :
         {"b.bak", "A.BAK", ".bak", ".hidden.bak", "c.Bak", "nodotbak", "x.bak.txt", "y.ba"})
        folder.write(QString::fromUtf8(name), "1.08\r\n");
    QDir().mkdir("d.bak");
    const QList<BackupEntry> expected{
        {"", ".bak"}, {".hidden", ".hidden.bak"}, {"A", "A.BAK"}, {"b", "b.bak"}, {"c", "c.Bak"}};
    // QString() and the same folder's path with a trailing slash give the same list.
    EXPECT_EQ(list_backup_files(QString()), expected);
    EXPECT_EQ(list_backup_files(folder.path(QString()) + "/"), expected);
    EXPECT_TRUE(list_backup_files(folder.path("d.bak") + "/").isEmpty());
}

class BackupFiles : public ::testing::Test {
  protected:
    WorkingFolder folder;
    ProductFiles files = ProductFiles::in(QString());
};

TEST_F(BackupFiles, BackingUpTwiceKeepsOneFileWithTheSecondCopy) {
    // With no product file there is nothing to copy, and no x.bak appears.
    EXPECT_EQ(write_backup(QString(), files, "x"), BackupResult::ProductMissing);
    EXPECT_FALSE(folder.exists("x.bak"));

    folder.write(kProductFileName, product_bytes("first"));
    EXPECT_EQ(write_backup(QString(), files, "x"), BackupResult::Done);
    folder.write(kProductFileName, product_bytes("second"));
    // A second backup under the same name replaces the first, so one file holds the second copy.
    EXPECT_EQ(write_backup(QString(), files, "x"), BackupResult::Done);
    EXPECT_EQ(folder.read("x.bak"), product_bytes("second"));
    EXPECT_EQ(list_backup_files(QString()).size(), 1);

    // From here writes fail until the end of the test; the old backup stays as it was and no
    // second file is listed.
    FailingOps full;
    full.fail_write = true;
    folder.write(kProductFileName, product_bytes("third"));
    EXPECT_EQ(write_backup(QString(), files, "x"), BackupResult::NotWritten);
    EXPECT_EQ(folder.read("x.bak"), product_bytes("second"));
    EXPECT_EQ(list_backup_files(QString()).size(), 1);
}

// A backup is the product file line by line: every line ends in CR LF, as the
// restore writes them back and as the shop's Windows program reads them, and
// its bytes are copied raw ("≒" as the NEC code 0x8790 stays so).
TEST_F(BackupFiles, ABackupCopiesLineByLineWithCrLfEnds) {
    const QByteArray header = platform::to_cp932(ProductFileHeader);
    const QByteArray first = QByteArray("0001\t") + "\x87\x90" + "\t";
    folder.write(kProductFileName, header + "\n" + first + "\r" + "0002\tx\t");
    ASSERT_EQ(write_backup(QString(), files, "x"), BackupResult::Done);
    // Each line comes out ending CR LF, including the last one, which had no end at all.
    const QByteArray line_by_line = header + "\r\n" + first + "\r\n" + "0002\tx\t\r\n";
    EXPECT_EQ(folder.read("x.bak"), line_by_line);
    ASSERT_EQ(restore_from_backup(QString(), files, {"x", "x.bak"}), RestoreResult::Done);
    EXPECT_EQ(folder.read(kProductFileName), line_by_line);
}

TEST_F(BackupFiles, RestoreChecksTheBackupBeforeReplacingAnything) {
    const QByteArray current = product_bytes("current");
    folder.write(kProductFileName, current);
    folder.write("foreign.bak", "hello\r\n");
    folder.write("empty.bak", "");
    folder.write("GOOD.BAK", product_bytes("restored"));
    folder.write("old.bak", "0000\t\r\n0001\tx\t\r\n");

    // A file without the product header and an empty file are both refused as not product files; a
    // name with no file is refused as unreadable.
    EXPECT_EQ(restore_from_backup(QString(), files, {"foreign", "foreign.bak"}),
              RestoreResult::NotProductFile);
    EXPECT_EQ(restore_from_backup(QString(), files, {"empty", "empty.bak"}), RestoreResult::NotProductFile);
    EXPECT_EQ(restore_from_backup(QString(), files, {"gone", "gone.bak"}), RestoreResult::NotReadable);
    {
        // A refused read and a refused write each stop the restore; afterwards the product file is
        // still the current one and no temporary product file remains.
        FailingOps unreadable;
        unreadable.fail_read = true;
        EXPECT_EQ(restore_from_backup(QString(), files, {"GOOD", "GOOD.BAK"}), RestoreResult::NotReadable);
    }
    {
        FailingOps full;
        full.fail_write = true;
        EXPECT_EQ(restore_from_backup(QString(), files, {"GOOD", "GOOD.BAK"}), RestoreResult::NotWritten);
    }
    EXPECT_EQ(folder.read(kProductFileName), current);
    EXPECT_FALSE(folder.exists(kProductTmpFileName));

    EXPECT_EQ(restore_from_backup(QString(), files, {"GOOD", "GOOD.BAK"}), RestoreResult::Done);
    EXPECT_EQ(folder.read(kProductFileName), product_bytes("restored"));
    EXPECT_EQ(restore_from_backup(QString(), files, {"old", "old.bak"}), RestoreResult::Done);
    EXPECT_EQ(product_file_layout(kProductFileName),
              ProductFileLayout::Legacy);  // the next registration load upgrades it
}

// Every product and price is in a backup: it is as open as the product file,
// never as an older backup of its name or the umask would make it. A restore
// leaves the product file as open as it was; one that is gone comes back as
// open as its backup.
TEST_F(BackupFiles, BackupsAndRestoresKeepTheProductFilesPermissionBits) {
    // Permission bits of a file in the folder, or 0 if it cannot be stat'ed.
    auto mode_of = [&](const QString& name) {
        struct stat st;
        return ::stat(QFile::encodeName(folder.path(name)).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    auto set_mode = [&](const QString& name, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path(name)).constData(), mode), 0);
    };
    // umask(0) returns the process's umask, so it can be put back after the loop.
    const mode_t old_umask = ::umask(0);
    // Each case pairs a product mode with a umask that would give a file made at 0666 different
    // bits: 0600 with 022, and 0644 with 077. A backup that took the umask's bits would therefore
    // fail.
    for (const auto& [product_mode, umask_bits] : {std::pair<mode_t, mode_t>{0600, 022}, {0644, 077}}) {
        ::umask(umask_bits);
        folder.write(kProductFileName, product_bytes("current"));
        set_mode(kProductFileName, product_mode);
        folder.write("x.bak", product_bytes("older"));
        // An existing backup at 0666, so overwriting it must not keep its mode.
        set_mode("x.bak", 0666);
        ASSERT_EQ(write_backup(QString(), files, "x"), BackupResult::Done);
        EXPECT_EQ(mode_of("x.bak"), product_mode) << std::oct << product_mode;
        ASSERT_EQ(write_backup(QString(), files, "new"), BackupResult::Done);
        EXPECT_EQ(mode_of("new.bak"), product_mode) << std::oct << product_mode;

        set_mode("x.bak", 0666);  // a backup made before the product file was made private
        ASSERT_EQ(restore_from_backup(QString(), files, {"x", "x.bak"}), RestoreResult::Done);
        EXPECT_EQ(mode_of(kProductFileName), product_mode) << std::oct << product_mode;
        // With the product file gone, the restored one takes new.bak's bits, which are the product
        // mode given to it above.
        ASSERT_TRUE(QFile::remove(folder.path(kProductFileName)));
        ASSERT_EQ(restore_from_backup(QString(), files, {"new", "new.bak"}), RestoreResult::Done);
        EXPECT_EQ(folder.read(kProductFileName), product_bytes("current"));
        EXPECT_EQ(mode_of(kProductFileName), product_mode) << std::oct << product_mode;
    }
    ::umask(old_umask);
}

TEST_F(BackupFiles, AStickPulledAfterTheLoadWritesNoBackupAndRestoresNothing) {
    const QByteArray current = product_bytes("current");
    folder.write(kProductFileName, current);
    folder.write("GOOD.bak", product_bytes("restored"));
    PulledStick stick;
    // Loaded while PulledStick still reports the stick; every later look finds it gone, so both
    // calls report DriveMissing and nothing changes.
    const ProductFiles loaded = ProductFiles::in(QString());
    EXPECT_EQ(write_backup(QString(), loaded, "x"), BackupResult::DriveMissing);
    EXPECT_EQ(restore_from_backup(QString(), loaded, {"GOOD", "GOOD.bak"}), RestoreResult::DriveMissing);
    EXPECT_FALSE(folder.exists("x.bak"));
    EXPECT_EQ(folder.read(kProductFileName), current);
}

TEST_F(BackupFiles, APlantedTemporaryLinkNeverWritesOutsideTheFolder) {
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    folder.write(kProductFileName, product_bytes("current"));
    // A link at the backup's temporary name points to an existing file outside the folder; the
    // backup must still land in x.bak and leave that file's contents as they were.
    ASSERT_TRUE(QFile::link(victim, folder.path("商品情報バックアップ.tmp")));
    EXPECT_EQ(write_backup(QString(), files, "x"), BackupResult::Done);
    EXPECT_EQ(folder.read("x.bak"), product_bytes("current"));
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
}

namespace {

// While it lives, now() always gives the same moment, so the window's default name is known.
class FixedClock : public platform::Clock {
  public:
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3)); }

  private:
    platform::ScopedService<platform::Clock> in_place_{*this};
};

class BackupWindow : public ::testing::Test {
  protected:
    // The opener is shown first, so the tests can see the window hide it and show it again.
    void SetUp() override {
        opener = new platform::Window;
        opener->show();
    }
    // Closes the window if it still exists, deletes the opener, then runs deferred deletions so
    // that no window from this test lasts into the next.
    void TearDown() override {
        if (window) window->close();
        delete opener;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes a settings file with only the storage place set, which decides where the window looks
    // for files.
    void settings(const QString& storage_place) {
        settings::UserSettings s;
        s.storage_place = storage_place;
        ASSERT_TRUE(settings::write_settings(s));
    }
    void open() {
        // A fresh window on each call, given the opener to show again; the opener stays hidden
        // while the window is up.
        window = new Backup;
        window->set_opener(opener);
        opener->hide();
        window->show();
    }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < window->List1->count(); ++i) out << window->List1->item(i)->text();
        return out;
    }
    void select(const QString& name) {
        auto items = window->List1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window->List1->setCurrentItem(items.first());
    }

    WorkingFolder folder;
    ScriptedMessages messages;
    FixedClock clock;
    QPointer<platform::Window> opener;
    // QPointer fields become null when their window is deleted, which the null checks in TearDown
    // and below rely on.
    QPointer<Backup> window;
};

}  // namespace

TEST_F(BackupWindow, BacksUpListsDeletesAndRestores) {
    settings(settings::kStorageDisk);
    folder.write(kProductFileName, product_bytes("current"));
    folder.write("Older.BAK", product_bytes("older"));
    open();
    EXPECT_EQ(window->windowTitle(), "商品情報バックアップ");
    EXPECT_EQ(window->Text1->text(), "2024年03月05日09時05分03秒に作成の商品情報");
    EXPECT_EQ(listed(), QStringList{"Older"});

    // A slash and a tab: the name is cleaned to "日次／1" before saving, and the text box shows the
    // cleaned name.
    window->Text1->setText("日次/1\t");
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->Text1->text(), "日次／1");
    EXPECT_EQ(folder.read("日次／1.bak"), product_bytes("current"));
    EXPECT_EQ(messages.shown.last(), "バックアップデータを作成しました");
    EXPECT_EQ(listed(), (QStringList{"Older", "日次／1"}));

    // With nothing selected, delete and restore each just ask for a selection.
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "削除するデータをリストから選択して下さい");
    QTest::mouseClick(window->Command4, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "復元する為の元データをリストから選択して下さい");

    select("日次／1");
    // The first delete is declined and the file stays; the second is confirmed and the file goes.
    messages.answers = {false, true};
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "日次／1\rのバックアップデータを削除します。よろしいですか？");
    EXPECT_TRUE(folder.exists("日次／1.bak"));
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "日次／1を削除しました");
    EXPECT_FALSE(folder.exists("日次／1.bak"));
    EXPECT_EQ(listed(), QStringList{"Older"});

    // A double click restores, from a backup whose ".BAK" is in capitals.
    select("Older");
    messages.answers = {false};
    // Real clicks need the window exposed on screen, so wait until it is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kPatienceMs)) << "the window was never shown";
    const QPoint on_item = window->List1->visualItemRect(window->List1->item(0)).center();
    QTest::mouseClick(window->List1->viewport(), Qt::LeftButton, {}, on_item);
    // A click selects the item, and a double click at the same point asks to restore; declining
    // keeps both the product file and the window.
    QTest::mouseDClick(window->List1->viewport(), Qt::LeftButton, {}, on_item);
    EXPECT_EQ(messages.shown.last(),
              "「Older」を読み込みます。\r現在登録されている商品情報は消去されますが、よろしいですか？");
    EXPECT_EQ(folder.read(kProductFileName), product_bytes("current"));
    EXPECT_TRUE(window->isVisible());

    // Restore through the button: the product file becomes the older copy, the backup stays, the
    // window goes and the opener is shown.
    QTest::mouseClick(window->Command4, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "商品情報を復元しました");
    EXPECT_EQ(folder.read(kProductFileName), product_bytes("older"));
    EXPECT_TRUE(folder.exists("Older.BAK"));
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_TRUE(opener->isVisible());
}

TEST_F(BackupWindow, FailuresAreReportedAndTheWindowStays) {
    settings(settings::kStorageDisk);
    open();
    // No product file: the backup is reported as having nothing to copy, and nothing is listed.
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "商品情報が見当たりません");
    EXPECT_TRUE(listed().isEmpty());

    folder.write(kProductFileName, product_bytes("current"));
    folder.write("foreign.bak", "not a product file\r\n");
    folder.write("x.bak", product_bytes("x"));
    window->list_backup_files();
    select("foreign");
    QTest::mouseClick(window->Command4, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(),
              "「foreign」は商品情報のバックアップデータではありません\r現在の商品情報はそのままです");
    EXPECT_EQ(folder.read(kProductFileName), product_bytes("current"));
    EXPECT_TRUE(window->isVisible());

    // From here removals and writes fail: delete, backup and restore each report their own
    // failure, and the window stays.
    FailingOps refusing;
    refusing.fail_remove = true;
    refusing.fail_write = true;
    select("x");
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "xを削除できませんでした");
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "バックアップデータを作成できませんでした");
    select("x");
    QTest::mouseClick(window->Command4, Qt::LeftButton);
    EXPECT_EQ(messages.shown.last(), "商品情報を復元できませんでした\r現在の商品情報はそのままです");
    EXPECT_EQ(folder.read(kProductFileName), product_bytes("current"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(BackupWindow, GoingBackOrClosingShowsTheSettingsWindowAgain) {
    settings(settings::kStorageDisk);
    open();
    EXPECT_FALSE(opener->isVisible());
    // Command1 goes back and shows the opener; closing the window does the same.
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    EXPECT_TRUE(opener->isVisible());

    open();
    window->close();
    EXPECT_TRUE(opener->isVisible());
}

TEST_F(BackupWindow, UsesTheStickAndNeverFallsBackToTheWorkingFolder) {
    settings(settings::kStorageUsb);
    folder.write(kProductFileName, product_bytes("disk"));
    folder.write("disk.bak", product_bytes("disk"));
    {
        // No drive: the window says so once, lists nothing, and disables backup and restore while
        // leaving back enabled.
        FixedDrive none(std::nullopt);
        open();
        EXPECT_EQ(messages.shown, QStringList{no_removable_drive_message()});
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_FALSE(window->Command2->isEnabled());
        EXPECT_FALSE(window->Command4->isEnabled());
        EXPECT_TRUE(window->Command1->isEnabled());
        // Called directly, past the disabled button; still nothing reaches the working folder,
        // which keeps only disk.bak.
        window->back_up_product_file();
        window->close();
    }
    EXPECT_EQ(list_backup_files(QString()).size(), 1);

    QTemporaryDir stick;
    const QString root = stick.path() + "/";
    FixedDrive mounted(root);
    platform::write_file(root + kProductFileName, product_bytes("stick"));
    open();
    // With the stick mounted, only its root is listed, so disk.bak in the working folder is not
    // shown.
    EXPECT_TRUE(listed().isEmpty());
    window->Text1->setText("s");
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(platform::read_file(root + "s.bak", kMostProductFileBytes), product_bytes("stick"));
    EXPECT_EQ(listed(), QStringList{"s"});
    EXPECT_FALSE(folder.exists("s.bak"));
}

TEST_F(BackupWindow, AStickPulledWhileTheWindowIsOpenIsReportedNotWrittenToTheBareFolder) {
    settings(settings::kStorageUsb);
    QTemporaryDir stick;
    const QString root = stick.path() + "/";
    FixedDrive mounted(root);
    platform::write_file(root + kProductFileName, product_bytes("stick"));
    platform::write_file(root + "old.bak", product_bytes("old"));
    PulledStick pulled;  // the window's load finds the stick; every later look finds it gone
    open();
    window->Text1->setText("s");
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    select("old");
    window->restore_product_file();
    ASSERT_EQ(messages.shown.size(), 3);  // the backup's notice, the restore's question and its notice
    EXPECT_EQ(messages.shown[0], no_removable_drive_message());
    // The restore's notice adds that the current product information stays as it is.
    EXPECT_EQ(messages.shown[2],
              no_removable_drive_message() + platform::CR + QStringLiteral("現在の商品情報はそのままです"));
    EXPECT_FALSE(QFileInfo::exists(root + "s.bak"));
    EXPECT_EQ(platform::read_file(root + kProductFileName, kMostProductFileBytes), product_bytes("stick"));
}
