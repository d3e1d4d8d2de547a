#include "editor/pending_notice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "support/patience.h"

namespace editor {
namespace {

// A double-click's interval that passes when the test says, never by the
// clock: a loaded machine's pause then ends no gesture before its time.
class HandInterval final : public PendingNotice::Interval {
  public:
    void start(int ms) override {
        running_ = true;
        started_ms = ms;
    }
    void stop() override { running_ = false; }
    bool running() const { return running_; }
    // As if the interval had passed since it last started: whether it was running.
    bool pass() {
        if (!running_) return false;
        running_ = false;
        passed();
        return true;
    }
    int started_ms = 0;

  private:
    bool running_ = false;
};

// A notice whose interval the test passes by hand.
struct HandTimedNotice {
    HandTimedNotice(std::function<void(const frame::ConfirmRequest&)> show, QObject* parent)
        : interval(new HandInterval),
          pending(std::move(show), parent, std::unique_ptr<HandInterval>(interval)) {}
    HandInterval* interval;
    PendingNotice pending;
};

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs)) << "the window was never shown";
    QStringList shown;  // each notice, with what the field held when it came
    HandTimedNotice timed(
        [&](const frame::ConfirmRequest& r) { shown << r.first_line + "|" + field->text(); }, &window);
    PendingNotice& pending = timed.pending;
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
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown.isEmpty());  // not inside the click, nor before its interval has passed
        EXPECT_EQ(timed.interval->started_ms, QApplication::doubleClickInterval());
        EXPECT_TRUE(timed.interval->pass());
        EXPECT_EQ(shown.size(), 1);
        EXPECT_FALSE(timed.interval->running());  // once
    }
}

// A double click whose second press comes late, and is held down a while,
// is one gesture: the notice comes after it, never between its two clicks.
TEST(PendingNotice, ASlowDoubleClickIsOneGesture) {
    QListWidget list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, kPatienceMs)) << "the window was never shown";
    int shown = 0;
    HandTimedNotice timed([&](const frame::ConfirmRequest&) { ++shown; }, &list);
    timed.pending.hold(frame::ConfirmRequest{});
    QWidget* area = list.viewport();
    QTest::mouseClick(area, Qt::LeftButton);
    EXPECT_EQ(shown, 0);
    QTest::mousePress(area, Qt::LeftButton);
    // Held down past the interval since the first release.
    timed.interval->pass();
    EXPECT_EQ(shown, 0);
    QTest::mouseRelease(area, Qt::LeftButton);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(timed.interval->pass());
    EXPECT_EQ(shown, 1);
}

// A press on a button whose release is dragged off it clicks nothing, as
// without a notice: the shop took the save back. Released on it, it clicks
// once, after the notice.
TEST(PendingNotice, AButtonClicksOnlyWhenReleasedOverIt) {
    QWidget window;
    auto* save = new QPushButton(QStringLiteral("登録"), &window);
    save->resize(100, 30);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs)) << "the window was never shown";
    QStringList events;
    PendingNotice pending([&](const frame::ConfirmRequest&) { events << "notice"; }, &window);
    QObject::connect(save, &QPushButton::clicked, [&] { events << "saved"; });
    for (const bool over : {false, true}) {
        events.clear();
        pending.hold(frame::ConfirmRequest{});
        QTest::mousePress(save, Qt::LeftButton, {}, QPoint(50, 15));
        QTest::mouseRelease(save, Qt::LeftButton, {}, over ? QPoint(60, 15) : QPoint(200, 150));
        EXPECT_EQ(events.join(u',').toStdString(), over ? "notice,saved" : "notice") << over;
        EXPECT_FALSE(save->isDown());
    }
}

// A window with a field and a save button; each notice is noted, and its
// answer takes the button away when the test says so.
class PendingNoticeWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        save->setGeometry(0, 40, 100, 30);
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs)) << "the window was never shown";
        QObject::connect(save, &QPushButton::clicked, [this] { events << "saved"; });
    }

    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* save = new QPushButton(QStringLiteral("登録"), &window);
    QStringList events;
    bool answer_disables = false;
    HandTimedNotice timed{[this](const frame::ConfirmRequest&) {
                              events << "notice";
                              if (answer_disables) save->setEnabled(false);
                          },
                          &window};
    PendingNotice& pending = timed.pending;
};

// Once the notice is answered, the window is as it was without one: the
// next click on a button is the button's own (pressed once, not again by a
// click made for it), and an answer that took the button away clicks nothing.
TEST_F(PendingNoticeWindow, AfterTheNoticeTheWindowIsAsWithoutOne) {
    int presses = 0;
    QObject::connect(save, &QPushButton::pressed, [&] { ++presses; });

    pending.hold(frame::ConfirmRequest{});
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(events.join(u',').toStdString(), "notice,saved");
    events.clear();
    presses = 0;
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(events.join(u',').toStdString(), "saved");
    EXPECT_EQ(presses, 1);

    events.clear();
    answer_disables = true;
    pending.hold(frame::ConfirmRequest{});
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_EQ(events.join(u',').toStdString(), "notice");
    EXPECT_FALSE(save->isDown());
}

// Notes each mouse release that reaches a control, so that a notice can be
// placed among them.
class Releases : public QObject {
  public:
    Releases(QWidget* control, QStringList& events) : events_(events) { control->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) events_ << "release";
        return false;
    }

  private:
    QStringList& events_;
};

// Through the window system, which makes the second press a double click;
// QTest's widget double click is a lone double-click event.
void double_click(QWidget* control) {
    QWindow* window = control->window()->windowHandle();
    QTest::mouseDClick(window, Qt::LeftButton, {},
                       window->mapFromGlobal(control->mapToGlobal(control->rect().center())));
}

// A double click is one gesture: on a control with no action for it the
// notice comes once it is over, never before its second release (a modal
// wait there would swallow that release). On a button, the notice comes
// before the first click acts and the double click then clicks as it would
// without a notice: twice, or not at all when the answer took the button away.
TEST_F(PendingNoticeWindow, ADoubleClickIsOverBeforeTheNoticeAndClicksAsWithoutOne) {
    Releases released(field, events);
    pending.hold(frame::ConfirmRequest{});
    double_click(field);
    QCoreApplication::processEvents();
    EXPECT_EQ(events.join(u',').toStdString(), "release,release");
    EXPECT_TRUE(timed.interval->pass());
    EXPECT_EQ(events.join(u',').toStdString(), "release,release,notice");

    events.clear();
    double_click(save);
    const QString without_notice = events.join(u',');
    EXPECT_EQ(without_notice.count("saved"), 2);
    for (const bool disables : {false, true}) {
        events.clear();
        answer_disables = disables;
        pending.hold(frame::ConfirmRequest{});
        double_click(save);
        EXPECT_EQ(events.join(u','), disables ? "notice" : "notice," + without_notice) << disables;
        EXPECT_FALSE(save->isDown()) << disables;
    }
}

}  // namespace
}  // namespace editor
