/*
 * Checks Window: sizing and placing in twips, an Enter chain that moves the focus, Enter pressing
 * the focused button, the activation hook running only on return from another of the program's
 * windows, and a lock file that admits one holder. CountingWindow records when Window calls its
 * hooks. Heap windows are closed without a delete.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/single_instance.h"

using namespace platform;

namespace {
// Counts each hook call so the tests can see when, and how often, Window makes it.
class CountingWindow : public Window {
  public:
    int loads = 0, activations = 0, unloads = 0;

  protected:
    void on_load() override { ++loads; }
    void on_activate() override { ++activations; }
    void on_unload() override { ++unloads; }
};
}  // namespace

TEST(Window, TwipsGeometryAndEnterChain) {
    auto* w = new CountingWindow;
    w->set_client_twips(6180, 5880);
    // At 15 twips to the pixel, 6180 by 5880 becomes 412 by 392.
    EXPECT_EQ(w->size(), QSize(412, 392));
    auto* a = new QLineEdit(w);
    auto* b = new QLineEdit(w);
    Window::place(a, 360, 1740, 5475, 795);
    // Every value is divided by 15: 360, 1740, 5475 and 795 become 24, 116, 365 and 53.
    EXPECT_EQ(a->geometry(), QRect(24, 116, 365, 53));
    w->set_enter_chain({a, b});
    w->show();
    EXPECT_EQ(w->loads, 1);
    a->setFocus();
    // Shift+Return still moves the focus along the chain and types nothing into a.
    QTest::keyClick(a, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w->focusWidget(), b);
    EXPECT_EQ(a->text(), QString());
    w->close();
}

TEST(Window, EnterPressesTheFocusedButtonAndAChainOnlyMovesTheFocus) {
    auto* w = new CountingWindow;
    auto* text = new QLineEdit(w);
    auto* save = make_button(w, QStringLiteral("保存"), gothic(12));
    auto* other = make_button(w, QStringLiteral("戻る"), gothic(12));
    int saves = 0, others = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    w->set_enter_chain({text, save});
    w->show();
    QApplication::setActiveWindow(w);

    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus());
    EXPECT_EQ(saves, 0);  // the Enter that moved the focus is swallowed
    QTest::keyClick(save, Qt::Key_Return);
    QTest::keyClick(save, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(saves, 2);
    other->setFocus();
    // Shift+Return presses the focused button too, so others becomes 1. When the button is
    // disabled, Return clicks nothing.
    QTest::keyClick(other, Qt::Key_Return, Qt::ShiftModifier);
    other->setEnabled(false);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(saves, 2);
    w->close();
}

TEST(Window, ActivationRunsOnlyWhenComingFromAnotherOwnWindow) {
    auto* opener = new CountingWindow;
    auto* child = new CountingWindow;
    opener->show();
    QApplication::setActiveWindow(opener);
    int before = opener->activations;
    child->show();
    QApplication::setActiveWindow(child);
    child->close();
    // Coming back from child, another of our windows, runs on_activate once.
    opener->show_again();
    EXPECT_EQ(opener->activations, before + 1);
    // activating again with nothing of ours in between counts nothing
    QApplication::setActiveWindow(opener);
    EXPECT_EQ(opener->activations, before + 1);
    opener->close();
}

TEST(SingleInstance, SecondHolderIsRefused) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("parumoka.lock"));
    // Two holders of one lock path in the same process: only the first gets it.
    SingleInstance first(name);
    SingleInstance second(name);
    EXPECT_EQ(first.state(), InstanceLock::Held);
    EXPECT_EQ(second.state(), InstanceLock::InUse);
}
