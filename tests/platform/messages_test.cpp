#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace platform;

namespace {

// Answers the real box once it is up, noting how it looked.
struct Seen {
    QMessageBox::Icon icon = QMessageBox::Question;
    QString title;
    QStringList buttons;
};

void answer_when_shown(Seen& seen, const QString& press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            if (b->text() == press) b->click();
        }
    });
}

}  // namespace

// The program's boxes carry no icon: its questions are plain Yes/No boxes.
TEST(MessageBoxes, QuestionsAndNoticesHaveNoIcon) {
    set_message_boxes(nullptr);
    Seen question;
    answer_when_shown(question, QStringLiteral("いいえ"));
    EXPECT_FALSE(ask_yes_no(nullptr, QStringLiteral("よろしいですか？")));
    EXPECT_EQ(question.icon, QMessageBox::NoIcon);
    EXPECT_EQ(question.title, kProgramTitle);
    EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")}));

    Seen notice;
    answer_when_shown(notice, QStringLiteral("OK"));
    show_ok(nullptr, QStringLiteral("検索しました"));
    EXPECT_EQ(notice.icon, QMessageBox::NoIcon);
}
