#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>

#include "platform/services.h"
#include "platform/window.h"
#include "s_touroku_fixture.h"
#include "support/patience.h"

namespace {

using editor::S_Touroku;

// A user's hand on the real windows. Its mouse events go through the window
// system, so a window that a modal notice blocks does not get them, and its
// steps run one by one from the event loop, so they go on while a notice waits.
class Hand {
  public:
    void press(QWidget* w, QPoint at = {}) { mouse(w, at, QEvent::MouseButtonPress); }
    void release(QWidget* w, QPoint at = {}) { mouse(w, at, QEvent::MouseButtonRelease); }
    // Answers the confirmation dialog with 了解 once one is up, noting its lines.
    void acknowledge() {
        steps_.push_back([this] {
            frame::Kakunin* dialog = shown_dialog();
            if (!dialog) return false;
            noticed << dialog->Label1->text() + dialog->Label3->text();
            click(dialog->Command2);
            return true;
        });
    }
    // Runs the steps; a step that waits for a dialog gives up, and every
    // dialog that nobody answers is closed, only after minutes: a loaded
    // machine may take seconds to show one.
    void run() {
        QTimer::singleShot(0, &context_, [this] { next(); });
        QObject::connect(&overtime_, &QTimer::timeout, &context_, [this] {
            timed_out_ = true;
            overtime_.setInterval(20);  // and every dialog that comes after
            if (frame::Kakunin* left = shown_dialog()) left->close();
        });
        overtime_.start(kPatienceMs);
        platform::wait_until([this] { return timed_out_ || (done_ && !shown_dialog()); });
    }

    QStringList noticed;

  private:
    static frame::Kakunin* shown_dialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<frame::Kakunin*>(w); k && k->isVisible()) return k;
        return nullptr;
    }
    static void send(QWidget* w, QPoint at, QEvent::Type type) {
        if (at.isNull()) at = w->rect().center();
        QWindow* window = w->window()->windowHandle();
        const QPoint local = window->mapFromGlobal(w->mapToGlobal(at));
        QTest::lastMouseTimestamp += 20;  // well inside a double-click's interval
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), held, Qt::LeftButton, type,
                            Qt::NoModifier, QTest::lastMouseTimestamp);
    }
    static void click(QWidget* w) {
        send(w, {}, QEvent::MouseButtonPress);
        send(w, {}, QEvent::MouseButtonRelease);
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    }
    void mouse(QWidget* w, QPoint at, QEvent::Type type) {
        steps_.push_back([=] {
            send(w, at, type);
            return true;
        });
    }
    void next() {
        if (steps_.empty()) {
            QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
            done_ = true;
            return;
        }
        // The next step is due even while this one waits inside a notice.
        QTimer::singleShot(20, &context_, [this] { next(); });
        std::function<bool()> step = steps_.front();
        steps_.pop_front();
        if (!step() && ++tries_ < kPatienceMs / 20) steps_.push_front(step);
    }

    std::deque<std::function<bool()>> steps_;
    int tries_ = 0;
    bool done_ = false;
    bool timed_out_ = false;
    QObject context_;  // the steps' timers end with the hand
    QTimer overtime_;
};

// The notices are the real dialog here: only it blocks the window as a shop sees it.
class RegistrationClicks : public RegistrationTest {
  protected:
    platform::ScopedService<frame::ConfirmDialogs> real_notices{frame::ConfirmDialogs::real()};
};

TEST_F(RegistrationClicks, SaveClickedFromTheBarcodeSavesOnceAfterTheNotice) {
    S_Touroku& w = open();
    w.Text12->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.Text12, "490123456789");
    Hand hand;
    hand.press(w.Command1);
    hand.release(w.Command1);
    hand.acknowledge();
    hand.acknowledge();
    hand.run();
    EXPECT_EQ(hand.noticed, (QStringList{"バーコードの13桁目のチェック", "新規保存しました"}));
    ASSERT_EQ(w.List1->count(), 1);
    EXPECT_TRUE(folder.read(QStringLiteral("商品情報.tsv")).contains("\t4901234567894\t"));
    EXPECT_FALSE(w.Command1->isDown());
}

TEST_F(RegistrationClicks, ListDoubleClickedFromTheBarcodeLoadsAfterTheNotice) {
    write_products({platform::from_cp932(platform::to_cp932(store::ProductFileHeader)), "0003\t品名:あ\t",
                    "0005\t品名:い\t"});
    S_Touroku& w = open();
    w.Text12->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.Text12, "490123456789");
    const QPoint entry = w.List1->visualItemRect(w.List1->item(1)).center();
    Hand hand;
    hand.press(w.List1->viewport(), entry);
    hand.release(w.List1->viewport(), entry);
    hand.press(w.List1->viewport(), entry);
    hand.release(w.List1->viewport(), entry);
    hand.acknowledge();
    hand.run();
    EXPECT_EQ(hand.noticed, QStringList{"バーコードの13桁目のチェック"});
    EXPECT_EQ(w.Text1->text(), "0005");
    EXPECT_EQ(w.Text2->text(), "品名:い");
}

}  // namespace
