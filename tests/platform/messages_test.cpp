#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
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

// A notice is shown line by line: its box is as wide as its longest line, so a
// headline led by full-width blanks keeps its closing "■■■".
TEST(MessageBoxes, NoticesAreAsWideAsTheirLongestLine) {
    set_message_boxes(nullptr);
    const QStringList lines = {
        QString(11, QChar(0x3000)) + QStringLiteral("■■■指定されたプリンターのドライバーが見つかりません■■■"),
        QString(),
        QStringLiteral("プリンタードライバーがインストールされていないか、印刷設定で使用プリンターを指定して"
                       "いない可能性があります。"),
    };
    int label_width = 0;
    int widest = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        label_width = label->contentsRect().width();
        for (const QString& line : lines)
            widest = std::max(widest, QFontMetrics(label->font()).horizontalAdvance(line));
        box->buttons().first()->click();
    });
    show_ok(nullptr, lines.join(CR));
    EXPECT_GT(widest, 0);
    EXPECT_GE(label_width, widest);
}
