/*
 * Checks the helpers that build and paint controls: bgr turns a 0xBBGGRR number into a QColor,
 * buttons paint flat in the window's colour or their own and draw a black frame only while
 * focused, wrap_caption breaks long captions, and a combo box repaints when it gets the focus. The
 * pixel tests size a Window and place its controls in twips before showing it and grabbing images.
 */
#include "platform/widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "platform/window.h"

using namespace platform;

// The low byte is red and the high byte is blue, so 0xFF8080 gives red 0x80, green 0x80 and blue
// 0xFF, that is (128, 128, 255).
TEST(Widgets, ColoursAreWrittenBlueGreenRed) {
    const struct {
        std::uint32_t bbggrr;
        QColor rgb;
    } cases[] = {
        {0xFF0000, QColor(0, 0, 255)},
        {0xFF, QColor(255, 0, 0)},
        {0xFF8080, QColor(128, 128, 255)},
        {0xC0FFC0, QColor(192, 255, 192)},
        {0xC0C0FF, QColor(255, 192, 192)},
        {0xCCCCCC, QColor(204, 204, 204)},
        {0, QColor(0, 0, 0)},
        {0xFFFFFF, QColor(255, 255, 255)},
    };
    for (const auto& c : cases) EXPECT_EQ(bgr(c.bbggrr), c.rgb) << std::hex << c.bbggrr;
}

TEST(Widgets, ButtonsAreFlatInTheirColourWithAFocusFrame) {
    Window w;
    // w lives on the stack, so closing it must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.set_client_twips(3000, 1500);
    QPushButton* plain = make_button(&w, QString(), gothic(12));
    QPushButton* own = make_button(&w, QString(), gothic(12));
    // 0xFFC0C0 read as BGR is (192, 192, 255), the colour that the checks below expect inside this
    // button.
    set_background(own, bgr(0xFFC0C0));
    Window::place(plain, 150, 150, 1200, 600);
    Window::place(own, 1500, 150, 1200, 600);
    w.show();
    // Without an active window, setFocus would give no control the focus and neither button would
    // draw its frame.
    QApplication::setActiveWindow(&w);

    // A button with no colour of its own shows the window's green.
    const QColor green = bgr(kWindowGreen);
    const auto inside = [](QPushButton* b) {
        const QImage img = b->grab().toImage();
        // rows near the top and the bottom edge: a gradient would differ between them
        return std::pair{img.pixelColor(img.width() / 2, 4),
                         img.pixelColor(img.width() / 2, img.height() - 5)};
    };
    EXPECT_EQ(inside(plain).first, green);
    EXPECT_EQ(inside(plain).second, green);
    EXPECT_EQ(inside(own).first, QColor(192, 192, 255));
    EXPECT_EQ(inside(own).second, QColor(192, 192, 255));

    // Column 0 at half height lies on the focus frame, which is black only on the focused button.
    const auto left_edge = [](QPushButton* b) {
        const QImage img = b->grab().toImage();
        return img.pixelColor(0, img.height() / 2);
    };
    own->setFocus();
    EXPECT_NE(left_edge(plain), QColor(Qt::black));
    EXPECT_EQ(left_edge(own), QColor(Qt::black));
    plain->setFocus();
    EXPECT_EQ(left_edge(plain), QColor(Qt::black));
    EXPECT_NE(left_edge(own), QColor(Qt::black));
}

TEST(Widgets, ACaptionTooWideForItsButtonBreaksBetweenWords) {
    const QFontMetrics metrics(gothic(12, false));
    const int em = metrics.horizontalAdvance(QStringLiteral("あ"));
    const struct {
        const char16_t* caption;
        int width_in_ems;
        const char16_t* lines;
    } cases[] = {
        {u"ここへ登録", 4, u"ここへ\n登録"},  // the preset window's 71-pixel buttons
        {u"ここへ登録", 5, u"ここへ登録"},    // it fits
        {u"画像登録", 2, u"画像\n登録"},
        {u"選択している商品情報を削除する", 9, u"選択している商品\n情報を削除する"},
        {u"ＡＢＣＤＥＦ", 4, u"ＡＢＣＤ\nＥＦ"},  // one word wider than the button
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrap_caption(QString::fromUtf16(c.caption), metrics, c.width_in_ems * em + em / 2),
                  QString::fromUtf16(c.lines))
            << QString::fromUtf16(c.caption).toStdString();
}

// The windows move the focus themselves on Enter; a list box that takes it has to show it.
TEST(Widgets, ListBoxShowsTheFocusTheWindowGivesIt) {
    Window w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.set_client_twips(3000, 1500);
    QLineEdit* edit = make_line_edit(&w, gothic(12));
    QComboBox* box = make_combo(&w, gothic(12), {QStringLiteral("しない"), QStringLiteral("する")}, false);
    Window::place(edit, 150, 150, 1200, 360);
    Window::place(box, 150, 750, 1200, 360);
    w.show();
    QApplication::setActiveWindow(&w);

    edit->setFocus(Qt::OtherFocusReason);
    // Taken while the line edit has the focus, so the only difference between the two grabs is the
    // focus.
    const QImage unfocused = box->grab().toImage();
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_NE(box->grab().toImage(), unfocused);
}
