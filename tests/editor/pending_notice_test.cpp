#include "editor/pending_notice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace editor {
namespace {

// A notice held from a mouse press that took the focus out of a field comes
// before whatever the user does next acts: a key comes to its field only
// after the notice, and a click on a control that is no button (a list, a
// field) gets the notice once a double-click's interval has passed.
TEST(PendingNotice, ComesBeforeAKeyActsAndAfterAClickOnAnyControl) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    list->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList shown;  // each notice, with what the field held when it came
    PendingNotice pending(
        [&](const frame::ConfirmRequest& r) { shown << r.first_line + "|" + field->text(); }, &window);
    frame::ConfirmRequest notice;
    notice.first_line = QStringLiteral("バーコードの13桁目のチェック");

    pending.hold(notice);
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(shown.join(u',').toStdString(), "バーコードの13桁目のチェック|");
    EXPECT_EQ(field->text(), "a");

    for (QWidget* control : {static_cast<QWidget*>(field), list->viewport()}) {
        shown.clear();
        pending.hold(notice);
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_TRUE(shown.isEmpty());  // not inside the click
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        EXPECT_EQ(shown.size(), 1);  // once
    }
}

}  // namespace
}  // namespace editor
