#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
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
    PendingNotice(std::function<void(const frame::ConfirmRequest&)> show, QObject* parent);

    void hold(const frame::ConfirmRequest& request);
    // Shows the held notice now, if there is one.
    void settle();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    std::function<void(const frame::ConfirmRequest&)> show_;
    std::optional<frame::ConfirmRequest> held_;
    QTimer interval_;
};

}  // namespace editor
