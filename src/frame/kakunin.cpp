/*
 * A caller shows a Kakunin window and waits in a local event loop until the dialog writes "o" or
 * "c" into the caller's answer label. That label is looked up by caller key in a process-wide
 * table. ConfirmDialogs::ask clears the label, fills the dialog through set_request, shows it and
 * waits. The first of a button, the Y/N keys or the close box writes the answer, and answered_
 * stops later ones from overwriting it. While unanswered, the dialog takes the activation back
 * from other windows of the program.
 */
#include "frame/kakunin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>

#include "platform/program.h"
#include "platform/services.h"

namespace frame {
namespace {

// QPointer entries turn null when their label is destroyed, so a stale key yields nullptr, not a
// dangling pointer.
QHash<QString, QPointer<QLabel>>& fields() {
    static QHash<QString, QPointer<QLabel>> f;
    return f;
}

}  // namespace

void ConfirmMailbox::register_field(const QString& caller_key, QLabel* answer_field) {
    // A second registration under the same key replaces the first.
    fields()[caller_key] = answer_field;
}

// An unknown key gives a null pointer.
QLabel* ConfirmMailbox::field(const QString& caller_key) { return fields().value(caller_key); }

Kakunin::Kakunin() {
    setWindowTitle(QStringLiteral("確認"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Modal to the application while its caller waits, so no handler of the
    // waiting window can run inside the wait.
    setWindowModality(Qt::ApplicationModal);
    set_client_twips(5040, 1860);
    platform::set_background(this, QColor(255, 224, 192));
    auto make_line = [this](int top) {
        auto* l =
            platform::make_label(this, QString(), platform::gothic(14.25), Qt::AlignHCenter | Qt::AlignTop);
        place(l, 180, top, 4695, 315);
        return l;
    };
    Label1 = make_line(300);
    Label3 = make_line(480);
    Label2 = make_line(720);
    Label4 = new QLabel(this);
    place(Label4, 180, 1380, 1000, 200);
    Label4->hide();
    Command1 = platform::make_button(this, QStringLiteral("実行"), platform::gothic(12));
    Command2 = platform::make_button(this, QStringLiteral("中止"), platform::gothic(12));
    place(Command1, 1680, 1260, 1575, 435);
    place(Command2, 3300, 1260, 1575, 435);
    connect(Command1, &QPushButton::clicked, this, [this] { answer(kAnswerExecute); });
    connect(Command2, &QPushButton::clicked, this, [this] { answer(kAnswerCancel); });
    Command1->installEventFilter(this);
}

void Kakunin::set_request(const QString& caller_key, const ConfirmRequest& request) {
    Label1->setText(request.first_line);
    Label2->setText(request.last_line);
    Label3->setText(request.middle_line);
    Label4->setText(caller_key);
    // In a notice (question false), Command1 is hidden and disabled, leaving only Command2, which
    // then takes focus.
    Command1->setVisible(request.question);
    Command1->setEnabled(request.question);
    Command1->setText(request.question ? request.yes_caption : QString());
    Command2->setVisible(true);
    Command2->setEnabled(true);
    Command2->setText(request.no_caption);
    (request.question ? Command1 : Command2)->setFocus();
}

void Kakunin::answer(const QString& value) {
    // Only the first answer counts; close() re-enters through closeEvent, which sees answered_ and
    // writes nothing more.
    if (answered_) return;
    answered_ = true;
    if (QLabel* f = ConfirmMailbox::field(Label4->text())) f->setText(value);
    close();
}

void Kakunin::closeEvent(QCloseEvent* e) {
    // The close box acknowledges: it answers "c", so the caller's wait ends.
    if (!answered_) {
        answered_ = true;
        if (QLabel* f = ConfirmMailbox::field(Label4->text())) f->setText(kAnswerCancel);
    }
    platform::Window::closeEvent(e);
}

bool Kakunin::eventFilter(QObject* watched, QEvent* e) {
    // Y and N are caught only while Command1 gets the key events, which happens in a question,
    // where it has focus.
    if (watched == Command1 && e->type() == QEvent::KeyPress) {
        QString t = static_cast<QKeyEvent*>(e)->text();
        if (t == u"Y" || t == u"y") {
            Command1->click();
            return true;
        }
        if (t == u"N" || t == u"n") {
            Command2->click();
            return true;
        }
    }
    return platform::Window::eventFilter(watched, e);
}

bool Kakunin::event(QEvent* e) {
    // keep_confirmation_in_front: another window of the program taking the
    // activation gives it straight back.
    if (e->type() == QEvent::WindowDeactivate && isVisible() && !answered_) {
        QWidget* now = QApplication::activeWindow();
        if (now && now != this) activateWindow();
    }
    return platform::Window::event(e);
}

void wait_for_answer(QLabel* field, const QStringList& awaited) {
    QPointer<QLabel> f(field);
    // A destroyed field also ends the wait, so the loop cannot keep waiting on a deleted label.
    platform::wait_until([&] { return !f || awaited.contains(f->text()); });
}

QString ConfirmDialogs::ask(const QString& caller_key, const ConfirmRequest& request) {
    QLabel* field = ConfirmMailbox::field(caller_key);
    // Clearing first stops an answer left by an earlier dialog from ending this wait at once.
    if (field) field->clear();
    auto* dialog = new Kakunin;
    dialog->set_request(caller_key, request);
    dialog->show();
    dialog->activateWindow();
    QStringList awaited =
        request.question ? QStringList{kAnswerExecute, kAnswerCancel} : QStringList{kAnswerCancel};
    QPointer<QLabel> guard(field);
    if (field) wait_for_answer(field, awaited);
    // With no registered field, the dialog stays on screen but ask returns "c" at once without
    // waiting. A field destroyed during the wait also reads as "c".
    return guard ? guard->text() : kAnswerCancel;
}

ConfirmDialogs& ConfirmDialogs::real() {
    static ConfirmDialogs on_screen;
    return on_screen;
}

QString confirm(const QString& caller_key, const ConfirmRequest& request) {
    return platform::service<ConfirmDialogs>().ask(caller_key, request);
}

}  // namespace frame
