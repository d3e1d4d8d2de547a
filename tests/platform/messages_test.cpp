#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/message_box.h"

using namespace platform;

namespace {

// How the real box looked when it was up.
struct Seen {
    QString title;
    QStringList buttons;
    int labels = 0;
};

// Runs `act` on the real box once it is up, noting how it looked. A box that
// `act` left open (a check that failed, a button not found) is closed after
// it, so the test fails at once instead of waiting for its time-out.
void when_shown(Seen& seen, std::function<void(MessageBox*)> act) {
    QTimer::singleShot(0, [&seen, act] {
        QWidget* modal = QApplication::activeModalWidget();
        QPointer<MessageBox> box = qobject_cast<MessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "no message box is up";
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        seen.title = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        seen.labels = int(box->findChildren<QLabel*>().size());
        act(box);
        if (box && box->isVisible()) {
            ADD_FAILURE() << "the box was left unanswered";
            box->done(0);
        }
    });
}

void press(Seen& seen, const QString& caption) {
    when_shown(seen, [caption](MessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) b->click();
    });
}

}  // namespace

// The program's boxes carry no icon: its questions are plain Yes/No boxes,
// "はい" the default, Escape and the close box "いいえ".
TEST(MessageBoxes, QuestionsAndNoticesHaveNoIcon) {
    Seen question;
    press(question, QStringLiteral("いいえ"));
    EXPECT_FALSE(ask_yes_no(nullptr, QStringLiteral("よろしいですか？")));
    EXPECT_EQ(question.labels, 1);  // the text alone
    EXPECT_EQ(question.title, kProgramTitle);
    EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")}));

    Seen by_key;
    when_shown(by_key, [](MessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_TRUE(ask_yes_no(nullptr, QStringLiteral("よろしいですか？")));
    when_shown(by_key, [](MessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(ask_yes_no(nullptr, QStringLiteral("よろしいですか？")));
    when_shown(by_key, [](MessageBox* box) { box->close(); });
    EXPECT_FALSE(ask_yes_no(nullptr, QStringLiteral("よろしいですか？")));

    Seen notice;
    press(notice, QStringLiteral("OK"));
    show_ok(nullptr, QStringLiteral("検索しました"));
    EXPECT_EQ(notice.labels, 1);
    EXPECT_EQ(notice.buttons, QStringList{QStringLiteral("OK")});
    when_shown(notice, [](MessageBox* box) { box->close(); });
    show_ok(nullptr, QStringLiteral("検索しました"));
}

// A notice is shown line by line: its box is as wide as its longest line, so a
// headline led by full-width blanks keeps its closing "■■■".
TEST(MessageBoxes, NoticesAreAsWideAsTheirLongestLine) {
    const QStringList lines = {
        QString(11, QChar(0x3000)) + QStringLiteral("■■■指定されたプリンターのドライバーが見つかりません■■■"),
        QString(),
        QStringLiteral("プリンタードライバーがインストールされていないか、印刷設定で使用プリンターを指定して"
                       "いない可能性があります。"),
    };
    int text_width = 0;
    int label_width = 0;
    int widest = 0;
    QString shown;
    Seen seen;
    when_shown(seen, [&](MessageBox* box) {
        auto* label = box->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        text_width = label->minimumWidth();
        shown = label->text();
        label_width = label->contentsRect().width();
        for (const QString& line : lines)
            widest = std::max(widest, QFontMetrics(label->font()).horizontalAdvance(line));
        box->buttons().first()->click();
    });
    show_ok(nullptr, lines.join(CR));
    EXPECT_EQ(shown, lines.join(u'\n'));
    EXPECT_GT(widest, 0);
    EXPECT_GE(text_width, widest);
    EXPECT_GE(label_width, text_width);
}
