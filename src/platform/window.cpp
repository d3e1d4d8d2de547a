#include "platform/window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/program.h"

namespace platform {
namespace {

// The last of the program's own windows that was active; message boxes are not
// windows of ours, so closing one does not count as coming from another window.
QPointer<Window> last_active;

}  // namespace

Window::Window(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    set_background(this, bgr(kWindowGreen));
}

void Window::set_client_twips(int width, int height, bool fixed) {
    if (fixed)
        setFixedSize(px(width), px(height));
    else
        resize(px(width), px(height));
}

void Window::place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(px(left), px(top), px(width), px(height));
}

void Window::ensure_loaded() {
    if (loaded_) return;
    loaded_ = true;
    centre();
    on_load();
}

void Window::centre() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect avail = screen->geometry();
    QSize outer = frameGeometry().size();
    if (outer.width() < width() || outer.height() < height()) outer = size();
    move(avail.x() + (avail.width() - outer.width()) / 2, avail.y() + (avail.height() - outer.height()) / 2);
}

void Window::showEvent(QShowEvent* e) {
    ensure_loaded();
    QWidget::showEvent(e);
}

void Window::closeEvent(QCloseEvent* e) {
    closing_ = true;
    on_unload();
    if (last_active == this) last_active = nullptr;
    e->accept();
    if (opener_ && !program_ending()) opener_->show_again();
}

bool Window::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        Window* before = last_active;
        last_active = this;
        if (before && before != this) run_activation();
    }
    return QWidget::event(e);
}

void Window::show_again() {
    last_active = this;
    show();
    raise();
    activateWindow();
    run_activation();
}

void Window::run_activation() {
    if (in_activation_ || program_ending()) return;
    in_activation_ = true;
    on_activate();
    in_activation_ = false;
}

void Window::watch_enter(QWidget* control) {
    control->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

void Window::set_enter_chain(const std::vector<QWidget*>& order) {
    chain_.assign(order.begin(), order.end());
    for (QWidget* w : order) watch_enter(w);
}

void Window::on_enter(QWidget* control, std::function<void()> action) {
    enter_actions_.emplace_back(control, std::move(action));
    watch_enter(control);
}

bool Window::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return QWidget::eventFilter(watched, e);
    QWidget* source = qobject_cast<QWidget*>(watched);
    // The line edit inside an editable combo box stands for the combo box.
    if (source && source->parentWidget() && qobject_cast<QComboBox*>(source->parentWidget()))
        source = source->parentWidget();
    bool handled = false;
    for (auto& [control, action] : enter_actions_) {
        if (control == source) {
            action();
            handled = true;
        }
    }
    // Only a step that moves the focus swallows Enter: on the chain's last
    // control (a button) Enter does what it does there anyway.
    for (size_t i = 0; i + 1 < chain_.size(); ++i) {
        if (chain_[i] == source) {
            if (chain_[i + 1]) chain_[i + 1]->setFocus(Qt::TabFocusReason);
            handled = true;
            break;
        }
    }
    return handled || QWidget::eventFilter(watched, e);
}

void Window::keyPressEvent(QKeyEvent* e) {
    // A focused button lets Enter through to its window; on Windows Enter
    // presses the focused button as Space does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void wait_until(const std::function<bool()>& done) {
    if (done() || program_ending()) return;
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (done() || program_ending()) loop.quit();
    });
    timer.start(10);
    loop.exec();
}

}  // namespace platform
