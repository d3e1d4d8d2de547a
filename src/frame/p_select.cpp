/*
 * Shows the printer-family question and lets its opener wait for the answer.
 * PrinterFamilyMailbox::ask builds a P_Select and relabels its two buttons from the family. It
 * then empties the answer field, disables the opener and waits in wait_for_answer until the field
 * holds "1", "2" or kAnswerCancel. P_Select writes one of those into the field: answer() for a
 * button, closeEvent for the close box. answered_ lets only the first of these paths write, and
 * current_question keeps the window on screen behind a QPointer that reads null once the window is
 * deleted.
 */
#include "frame/p_select.h"

#include <QCloseEvent>

#include "frame/kakunin.h"

namespace frame {
namespace {

// A function-local static, so ask() and current() share one pointer that exists from its first
// use.
QPointer<P_Select>& current_question() {
    static QPointer<P_Select> q;
    return q;
}

}  // namespace

P_Select::P_Select(QLabel* answer_field, QWidget* opener) : answer_field_(answer_field), opener_(opener) {
    setWindowTitle(QStringLiteral("プリンター選択"));
    // The settings window waits for this answer; nothing else may run meanwhile.
    setWindowModality(Qt::ApplicationModal);
    set_client_twips(5055, 2805, false);
    platform::set_background(this, QColor(255, 192, 128));
    const QFont font = platform::gothic(14.25);
    Label1 = platform::make_label(this, QStringLiteral("プリンターの背面ラベルに記載さ"), font);
    Label2 = platform::make_label(this, QStringLiteral("れている「型番」をご選択下さい"), font);
    Command1 = platform::make_button(this, QStringLiteral("Ｔ１２ または Ｒ１２"), font);
    Command2 = platform::make_button(this, QStringLiteral("Ｔ４１２ または Ｒ４１２"), font);
    place(Label1, 150, 150, 4785, 345);
    place(Label2, 150, 510, 4785, 345);
    place(Command1, 360, 1080, 4305, 555);
    place(Command2, 360, 1950, 4305, 555);
    connect(Command1, &QPushButton::clicked, this, [this] { answer(QStringLiteral("1")); });
    connect(Command2, &QPushButton::clicked, this, [this] { answer(QStringLiteral("2")); });
}

void P_Select::answer(const QString& value) {
    // answered_ is set before close(), so the closeEvent that close() triggers does not overwrite
    // "1" or "2" with the cancel answer.
    if (answered_) return;
    answered_ = true;
    if (answer_field_) answer_field_->setText(value);
    if (opener_) {
        opener_->setEnabled(true);
        opener_->activateWindow();
        opener_->setFocus();
    }
    close();
}

void P_Select::closeEvent(QCloseEvent* e) {
    if (!answered_) {
        answered_ = true;
        if (answer_field_) answer_field_->setText(kAnswerCancel);
        if (opener_) opener_->setEnabled(true);
    }
    platform::Window::closeEvent(e);
}

QString PrinterFamilyMailbox::ask(QLabel* answer_field, QWidget* opener, const PrinterFamily& family) {
    // Without a field there is nothing to wait on, so no window is shown and the answer is cancel.
    if (!answer_field) return kAnswerCancel;
    auto* question = new P_Select(answer_field, opener);
    question->Command1->setText(family.first_text);
    question->Command2->setText(family.second_text);
    current_question() = question;
    answer_field->clear();
    if (opener) opener->setEnabled(false);
    question->show();
    // Taken before the wait because the field may be deleted while events run; the QPointer then
    // reads null and the result is cancel.
    QPointer<QLabel> field(answer_field);
    wait_for_answer(answer_field, {QStringLiteral("1"), QStringLiteral("2"), kAnswerCancel});
    return field ? field->text() : kAnswerCancel;
}

PrinterFamilyMailbox& PrinterFamilyMailbox::real() {
    static PrinterFamilyMailbox on_screen;
    return on_screen;
}

P_Select* PrinterFamilyMailbox::current() { return current_question(); }

}  // namespace frame
