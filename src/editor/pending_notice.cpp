/*
 * Implements PendingNotice, which holds one confirmation request until the current mouse gesture
 * or key press reaches its target. ClockInterval is the default wait. hold installs an
 * application-wide event filter, and the filter watches presses, releases and key presses. settle,
 * whether called by the filter, the interval or the window, shows the request once and removes the
 * filter.
 */
#include "editor/pending_notice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace editor {
namespace {

class ClockInterval final : public PendingNotice::Interval {
  public:
    ClockInterval() {
        timer_.setSingleShot(true);
        // Single-shot, so passed runs once per start.
        QObject::connect(&timer_, &QTimer::timeout, [this] { passed(); });
    }
    void start(int ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }

  private:
    QTimer timer_;
};

}  // namespace

PendingNotice::PendingNotice(std::function<void(const frame::ConfirmRequest&)> show, QObject* parent,
                             std::unique_ptr<Interval> interval)
    : QObject(parent),
      show_(std::move(show)),
      interval_(interval ? std::move(interval) : std::make_unique<ClockInterval>()) {
    interval_->passed = [this] { settle(); };
}

void PendingNotice::hold(const frame::ConfirmRequest& request) {
    // Installed only when nothing is held; a second hold replaces the request without installing
    // the filter twice.
    if (!held_) qApp->installEventFilter(this);
    held_ = request;
}

void PendingNotice::settle() {
    if (!held_) return;
    // Copied and cleared before show_, so a settle reached during the notice's modal wait finds
    // nothing and returns.
    const frame::ConfirmRequest request = *held_;
    held_.reset();
    interval_->stop();
    qApp->removeEventFilter(this);
    show_(request);
}

bool PendingNotice::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press is still part of the gesture, for example a double-click's second press, so
            // the wait stops.
            interval_->stop();
            break;
        case QEvent::MouseButtonRelease:
            if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isDown()) {
                // The notice's modal wait leaves the button unable to take this
                // release as its click: the click is made here, after the answer.
                const bool over = button->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
                // The notice's wait inside settle may destroy the button; guard then reads null.
                QPointer<QAbstractButton> guard(button);
                settle();
                if (!guard) return true;
                guard->setDown(false);
                if (over && guard->isEnabled()) guard->click();
                return true;
            }
            // With no further press within the double-click interval, passed settles.
            interval_->start(QApplication::doubleClickInterval());
            break;
        case QEvent::KeyPress:
            settle();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace editor
