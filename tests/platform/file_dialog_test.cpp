/*
 * Drives the real open-file dialog that choose_open_file shows, with the picture registration's
 * two filters. Each test queues a check with when_shown before the blocking call, so the check
 * runs inside the dialog's loop. The first test reads the filters and the file list in each
 * filter, then picks a file. The second test gathers every label, tooltip, column header, size and
 * button text to check that they are Japanese, then cancels with the dialog's own button.
 */
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "japanese_texts.h"
#include "support/patience.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// The first filter is the default one and lists only .bmp; the second lists everything.
const std::vector<FileFilter> kPictureFilters = {
    {QStringLiteral("BMPファイル(*.bmp)"), QStringLiteral("*.bmp")},
    {QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")},
};

// Runs `look` on the real dialog once it is up; a dialog that `look` leaves
// open is cancelled, so the test goes on whatever failed.
void when_shown(std::function<void(QFileDialog*)> look) {
    // The assertion comes last because, inside a lambda, a failed ASSERT only returns from the
    // lambda. Any dialog that was found has already been cancelled by then.
    QTimer::singleShot(0, [look] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog) look(dialog);
        if (dialog && dialog->isVisible()) dialog->reject();
        ASSERT_NE(dialog, nullptr);
    });
}

// The names in the list view's current folder, sorted. Without the view the list is empty, so any
// expectation fails.
QStringList listed(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view) return names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

// The folder is read in the background; a list that is wrong stays wrong.
QStringList listed_once(QFileDialog* dialog, const QStringList& expected) {
    (void)QTest::qWaitFor([&] { return listed(dialog) == expected; }, kPatienceMs);
    // After waiting up to kPatienceMs for `expected`, returns whatever is listed, so a wrong list
    // shows in the failure.
    return listed(dialog);
}

}  // namespace

// The picture registration's filters show as the registration gives them, and
// match what they matched on Windows: "*.bmp" in either case, and "*.*" every
// file, a name without a dot included.
TEST(OpenFileDialog, FiltersShowTheirDescriptionsAndMatchLikeWindows) {
    WorkingFolder folder;
    for (const char* name : {"a.bmp", "B.BMP", "メモ", "x.txt"}) folder.write(QString::fromUtf8(name), "BM");
    // The dialog must not leave the process's current folder changed.
    const QString before = QDir::currentPath();
    QString filter_texts, first_list, all_list;
    QString shown_filter;
    when_shown([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを開く"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);  // Qt's own widgets, not a desktop's dialog
        for (int i = 0; i < types->count(); ++i) filter_texts += types->itemText(i) + u'|';
        // Sorted names put "B.BMP" before "a.bmp", since upper case sorts first; both match
        // "*.bmp".
        first_list = listed_once(dialog, {QStringLiteral("B.BMP"), QStringLiteral("a.bmp")}).join(u'|');
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        shown_filter = types->currentText();
        all_list = listed_once(dialog, {QStringLiteral("B.BMP"), QStringLiteral("a.bmp"),
                                        QStringLiteral("x.txt"), QStringLiteral("メモ")})
                       .join(u'|');
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typing a name with no dot and pressing Return accepts it under the all-files filter.
        name->setText(QStringLiteral("メモ"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The call blocks until the dialog closes; the queued check runs meanwhile.
    const QString chosen = choose_open_file(nullptr, kPictureFilters, QDir::currentPath());
    EXPECT_EQ(filter_texts.toStdString(), "BMPファイル(*.bmp)|すべてのファイル(*.*)|");
    EXPECT_EQ(first_list.toStdString(), "B.BMP|a.bmp");
    EXPECT_EQ(shown_filter.toStdString(), "すべてのファイル(*.*)");
    EXPECT_EQ(all_list.toStdString(), "B.BMP|a.bmp|x.txt|メモ");
    EXPECT_EQ(chosen.toStdString(), folder.path(QStringLiteral("メモ")).toStdString());
    EXPECT_EQ(QDir::currentPath(), before);
}

// Qt draws the dialog's own texts, sizes and times; shop staff read Japanese.
TEST(OpenFileDialog, ItsLabelsButtonsAndColumnsAreJapanese) {
    WorkingFolder folder;
    folder.write(QStringLiteral("ロゴ.bmp"), "BM");
    QStringList texts;
    QString time_shown;
    bool cancelled_by_button = false;
    when_shown([&](QFileDialog* dialog) {
        // A missing widget adds its object name instead, so the count stays right and the Japanese
        // check fails on it.
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto* l = dialog->findChild<QLabel*>(QString::fromLatin1(label));
            texts << (l ? l->text() : QString::fromLatin1(label));
        }
        for (const char* tool : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                                 "listModeButton", "detailModeButton"}) {
            auto* b = dialog->findChild<QToolButton*>(QString::fromLatin1(tool));
            texts << (b ? b->toolTip() : QString::fromLatin1(tool));
        }
        if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            for (int column = 0; column < tree->header()->count(); ++column)
                texts << tree->model()->headerData(column, Qt::Horizontal).toString();
            // a C shell writes "2 bytes" and "16 Dec 26 10:00"
            const auto file = [tree] { return tree->model()->index(0, 0, tree->rootIndex()); };
            (void)QTest::qWaitFor([&] { return !file().siblingAtColumn(1).data().toString().isEmpty(); },
                                  kPatienceMs);
            texts << file().siblingAtColumn(1).data().toString();
            time_shown = file().siblingAtColumn(3).data().toString();
        }
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(box, nullptr);
        QAbstractButton* cancel = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            texts << b->text();
            if (box->buttonRole(b) == QDialogButtonBox::RejectRole) cancel = b;
        }
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        // True only if the click alone closed the dialog, before when_shown could reject it.
        cancelled_by_button = !dialog->isVisible();
    });
    EXPECT_EQ(choose_open_file(nullptr, kPictureFilters, QDir::currentPath()), QString());
    EXPECT_TRUE(cancelled_by_button);
    // 3 labels, 6 tooltips, 4 columns, 1 size and 2 buttons.
    EXPECT_EQ(texts.size(), 3 + 6 + 4 + 1 + 2) << texts.join(u'|').toStdString();
    // The time must show only digits, slashes, colons and spaces, with no month names.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9/: ]+$")).match(time_shown).hasMatch())
        << time_shown.toStdString();
    for (const QString& text : texts) EXPECT_TRUE(reads_japanese(text)) << text.toStdString();
}
