/*
 * Tests the confirmation dialog Kakunin through frame::confirm, which shows the dialog and does
 * not return until it is answered. Because of that wait, each test schedules its action on a
 * zero-delay timer, and the timer finds the visible dialog among the top-level widgets and clicks
 * or types into it. The first button answers "o", and the second button or the close box answers
 * "c". The same answer is also written into the label registered under the caller key "Settei".
 */
#include "frame/kakunin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace frame;

namespace {

// Returns the first visible Kakunin, or null if no dialog is showing when the timer fires.
Kakunin* open_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<Kakunin*>(w); k && k->isVisible()) return k;
    return nullptr;
}

// Asks through the real dialog and lets `act` answer it once it is shown.
QString ask_and(const ConfirmRequest& request, std::function<void(Kakunin*)> act, Kakunin** seen = nullptr) {
    // The timer fires only once an event loop runs, which happens after confirm has shown the
    // dialog and started waiting. If no dialog is found, act is skipped.
    QTimer::singleShot(0, [act, seen] {
        Kakunin* k = open_dialog();
        if (seen) *seen = k;
        if (k) act(k);
    });
    return confirm(QStringLiteral("Settei"), request);
}

// The question has captions on both buttons. The notice sets question to false, has no first
// caption and captions only the second button.
const ConfirmRequest kQuestion{"商品情報を削除します", "よろしいですか？", "", true, "はい(Y)", "いいえ(N)"};
const ConfirmRequest kNotice{"設定を登録しました", "メインメニューに戻ります", "", false, "", "はい"};

}  // namespace

TEST(Kakunin, QuestionAndNoticeWriteTheirAnswersIntoTheCallersField) {
    QLabel field;
    ConfirmMailbox::register_field("Settei", &field);
    field.setText("stale");  // two uses in a row: the first answer never ends the second wait

    Kakunin* seen = nullptr;
    EXPECT_EQ(ask_and(
                  kQuestion, [](Kakunin* k) { QTest::mouseClick(k->Command1, Qt::LeftButton); }, &seen),
              "o");
    EXPECT_EQ(field.text(), "o");
    EXPECT_EQ(ask_and(kQuestion, [](Kakunin* k) { QTest::mouseClick(k->Command2, Qt::LeftButton); }), "c");

    QString caption, only;
    bool first_visible = true;
    EXPECT_EQ(ask_and(kNotice,
                      [&](Kakunin* k) {
                          caption = k->windowTitle();
                          first_visible = k->Command1->isVisible();
                          only = k->Command2->text();
                          QTest::mouseClick(k->Command2, Qt::LeftButton);
                      }),
              "c");
    EXPECT_EQ(caption, "確認");
    EXPECT_FALSE(first_visible);
    EXPECT_EQ(only, "はい");
    QApplication::processEvents();
    EXPECT_FALSE(open_dialog());
}

TEST(Kakunin, YesNoKeysOnTheFirstButtonAndTheCloseBox) {
    QLabel field;
    ConfirmMailbox::register_field("Settei", &field);
    // Lowercase "y" answers yes and uppercase "N" answers no, so the letter keys ignore case.
    EXPECT_EQ(ask_and(kQuestion, [](Kakunin* k) { QTest::keyClicks(k->Command1, "y"); }), "o");
    EXPECT_EQ(ask_and(kQuestion, [](Kakunin* k) { QTest::keyClicks(k->Command1, "N"); }), "c");
    // A notice hides the first button, so "Y" typed anywhere answers nothing; the close box acknowledges.
    EXPECT_EQ(ask_and(kNotice,
                      [](Kakunin* k) {
                          QTest::keyClicks(k->Command2, "Y");
                          k->close();
                      }),
              "c");
    // On a question, the close box gives the same answer as the second button.
    EXPECT_EQ(ask_and(kQuestion, [](Kakunin* k) { k->close(); }), "c");
}

TEST(Kakunin, EnterPressesTheFocusedButton) {
    QLabel field;
    ConfirmMailbox::register_field("Settei", &field);
    // The dialog opens with the focus on its first visible button.
    EXPECT_EQ(ask_and(kQuestion, [](Kakunin* k) { QTest::keyClick(k->Command1, Qt::Key_Return); }), "o");
    EXPECT_EQ(ask_and(kQuestion,
                      [](Kakunin* k) {
                          k->Command2->setFocus();
                          QTest::keyClick(k->Command2, Qt::Key_Return);
                      }),
              "c");
    // The keypad Enter key works the same as Return.
    EXPECT_EQ(ask_and(kNotice, [](Kakunin* k) { QTest::keyClick(k->Command2, Qt::Key_Enter); }), "c");
}
