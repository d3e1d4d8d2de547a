#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/twips.h"
#include "platform/widgets.h"

namespace platform {

// The base of every window: the windows' own back colour (kWindowGreen; a
// window of another colour sets its own), load on first show (centred),
// unload on close, activation from another of the program's own windows, the Enter chain.
class Window : public QWidget {
    Q_OBJECT
  public:
    explicit Window(QWidget* parent = nullptr);

    void set_client_twips(int width, int height, bool fixed = true);
    static void place(QWidget* control, int left, int top, int width, int height);

    // Runs the load hook once, before the window is first shown.
    void ensure_loaded();
    bool loaded() const { return loaded_; }
    void centre();

    // Enter in one of these moves the focus to the next and is swallowed (Enter
    // on the last is not: a button there is pressed by it); an optional action
    // runs first (it may move the focus itself). Enter on any focused button
    // presses it.
    void set_enter_chain(const std::vector<QWidget*>& order);
    void on_enter(QWidget* control, std::function<void()> action);

    // A child window that closes shows its opener through this, which counts as
    // an activation from another of the program's windows.
    void show_again();
    // The window this one shows again when it closes (the main menu, the settings window).
    void set_opener(Window* opener) { opener_ = opener; }
    // Shown and not in the middle of closing.
    bool is_open() const { return isVisible() && !closing_; }

  protected:
    virtual void on_load() {}
    virtual void on_unload() {}
    virtual void on_activate() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void run_activation();
    void watch_enter(QWidget* control);

    bool loaded_ = false;
    bool closing_ = false;
    QPointer<Window> opener_;
    bool in_activation_ = false;
    std::vector<QPointer<QWidget>> chain_;
    std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> enter_actions_;
};

// Processes window events until the predicate holds (checked every few
// milliseconds) or the program is ending; a local event loop, not a sleep.
void wait_until(const std::function<bool()>& done);

}  // namespace platform
