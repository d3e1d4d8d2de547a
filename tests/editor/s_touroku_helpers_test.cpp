/*
 * Drives the registration window's helpers through its real widgets. A double-clicked field opens
 * the enlarged editor, the barcode field opens the calculator, and the picture buttons register,
 * preview and delete a picture. While a helper is open the window is disabled, and it is enabled
 * again once the helper closes. open_window finds a helper among the visible top-level widgets,
 * and PickedFile answers the open-file dialog with whatever path a test has set.
 */
#include <QImage>

#include "platform/file_dialog.h"
#include "platform/services.h"
#include "render/preview_windows.h"
#include "render/window_targets.h"
#include "s_touroku_fixture.h"
#include "support/shown_window.h"

namespace {

using editor::S_Touroku;

// Returns the first visible top-level widget of type T, or nullptr when none is shown.
template <typename T>
T* open_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

class PickedFile : public platform::OpenFileDialogs {
  public:
    QString choose(QWidget*, const QString&, const std::vector<platform::FileFilter>&,
                   const QString&) override {
        return path;
    }
    QString path;

  private:
    platform::ScopedService<platform::OpenFileDialogs> in_place_{*this};
};

using RegistrationHelpers = RegistrationTest;

TEST_F(RegistrationHelpers, DoubleClickedFieldIsEditedLargeAndCountedAgain) {
    S_Touroku& w = open();
    QTest::mouseDClick(w.Text2, Qt::LeftButton);
    auto* e = open_window<editor::Kakudai_Input>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), "品名の登録");
    EXPECT_EQ(e->Text1->toPlainText(), "品名:");
    EXPECT_FALSE(w.isEnabled());
    e->Text1->setPlainText("品名:りんごジャム");
    e->Command1->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.Text2->text(), "品名:りんごジャム");
    // 17 is the text's size in code page 932: two double-byte characters, a half-width colon and
    // six double-byte kana, 4 + 1 + 12.
    EXPECT_EQ(w.Label21->text(), "(17/31) ");

    QTest::mouseDClick(w.Text4->viewport(), Qt::LeftButton);
    e = open_window<editor::Kakudai_Input>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), "原材料名の登録");
    // Closing the editor without its OK button keeps the field's starting text.
    e->close();
    QApplication::processEvents();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.Text4->text(), "原材料名:");
}

TEST_F(RegistrationHelpers, CalculatorHandsItsCodeToTheBarcodeField) {
    S_Touroku& w = open();
    QTest::mouseDClick(w.Text12, Qt::LeftButton);
    auto* calc = open_window<editor::NONPLU>();
    ASSERT_NE(calc, nullptr);
    EXPECT_FALSE(w.isEnabled());
    calc->Text1->setText("02");
    calc->Text2->setText("12345");
    calc->Text3->setText("0298");
    // The code is computed before OK hands it over.
    calc->compute_nonplu_barcode();
    calc->Command1->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.Text12->text(), "0212345102985");
    EXPECT_EQ(w.Label30->text(), "(13/13) ");
    // After the hand-over the focus moves on to Combo4.
    EXPECT_EQ(QApplication::focusWidget(), w.Combo4);
    EXPECT_TRUE(confirms.requests.empty());  // a computed code needs no check-digit notice
}

// Picture pixels of a colour no label draws otherwise.
int magenta_pixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 0, 255);
    return n;
}

TEST_F(RegistrationHelpers, PictureIsRegisteredPreviewedAndDeleted) {
    PickedFile dialog;
    QTemporaryDir elsewhere;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 255));
    dialog.path = elsewhere.filePath("photo.bmp");
    ASSERT_TRUE(picture.save(dialog.path, "BMP"));

    S_Touroku& w = open();
    // Set straight into the field, so no focus change runs first; the picture name still pads 7 to
    // 0007.
    w.Text1->setText("7");  // the number as typed, before it loses the focus
    w.Command6->click();
    EXPECT_TRUE(folder.exists("0007.bmp"));
    EXPECT_FALSE(folder.exists("7.bmp"));
    EXPECT_TRUE(w.Command7->isEnabled());
    EXPECT_EQ(messages.shown, QStringList{"画像を登録しました"});

    auto previewed_picture = [&] {
        w.preview_label();
        auto* view = shown_window<render::Pr_view>();
        EXPECT_NE(view, nullptr);
        const int n = view ? magenta_pixels(view->picDraw->image()) : 0;
        if (view) view->close_preview();
        QApplication::processEvents();
        return n;
    };
    // The 40 by 30 picture has 1200 magenta pixels; more than 100 in the preview shows it was
    // drawn, whatever scale the preview uses.
    EXPECT_GT(previewed_picture(), 100);

    // One queued answer confirms the delete; any later question would get the cancel answer.
    confirms.answers = {frame::kAnswerExecute};
    w.Command7->click();
    ASSERT_EQ(confirms.requests.size(), 1u);
    EXPECT_EQ(confirms.requests[0].first_line, "0007.bmpを削除します");
    EXPECT_EQ(confirms.keys, QStringList{"s_touroku"});
    EXPECT_FALSE(folder.exists("0007.bmp"));
    EXPECT_FALSE(w.Command7->isEnabled());
    EXPECT_EQ(messages.shown.last(), "画像ファイルを削除しました");
    // After the delete the preview draws no magenta at all.
    EXPECT_EQ(previewed_picture(), 0);
}

}  // namespace
