#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "frame/kakunin.h"

namespace editor {

// A notice that a mouse press raised: the press took the focus out of a field
// whose leaving rule has something to say. Shown at once, inside the press,
// its modal wait would swallow the rest of the click (the release, a
// double-click's second press), and what the user clicked would never happen.
// Held instead, it comes up as soon as the gesture has reached its control:
// before a button's release makes it click, before a double-click's action
// (the window calls settle), before a key acts, or once a double-click's
// interval has passed after the last release. The action then runs after
// the notice is answered, once.
class PendingNotice : public QObject {
  public:
    // The wait for a double-click's interval after a release, the one way the
    // notice learns that a gesture is over. The window's runs on the clock; a
    // test's passes when the test says, so no pause of a loaded machine ends
    // a gesture for it.
    class Interval {
      public:
        virtual ~Interval() = default;
        // Starts the wait again from now; once it has passed unstopped, passed runs.
        virtual void start(int ms) = 0;
        virtual void stop() = 0;
        std::function<void()> passed;
    };

    PendingNotice(std::function<void(const frame::ConfirmRequest&)> show, QObject* parent,
                  std::unique_ptr<Interval> interval = nullptr);

    void hold(const frame::ConfirmRequest& request);
    // Shows the held notice now, if there is one.
    void settle();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    std::function<void(const frame::ConfirmRequest&)> show_;
    std::optional<frame::ConfirmRequest> held_;
    std::unique_ptr<Interval> interval_;
};

}  // namespace editor
