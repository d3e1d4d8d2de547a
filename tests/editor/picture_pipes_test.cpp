/*
 * Plants FIFOs at every picture path that the registration window and its label preview could
 * read, plus one at a file outside the working folder. It then loads a product, previews its label
 * and tries to register that outside file as a picture. Finally it checks the refusal message,
 * that the delete button stays off and that no FIFO was ever opened. ChosenFile answers the
 * open-file dialog with one fixed path for as long as it lives.
 */
#include "platform/file_dialog.h"
#include "platform/services.h"
#include "render/preview_windows.h"
#include "render/window_targets.h"
#include "s_touroku_fixture.h"
#include "support/planted_fifos.h"
#include "support/shown_window.h"

namespace {

class ChosenFile : public platform::OpenFileDialogs {
  public:
    explicit ChosenFile(const QString& path) : path_(path) {}
    QString choose(QWidget*, const QString&, const std::vector<platform::FileFilter>&,
                   const QString&) override {
        return path_;
    }

  private:
    QString path_;
    // Declared after path_, so path_ is set before this object is put in place as the dialog
    // service for its lifetime.
    platform::ScopedService<platform::OpenFileDialogs> in_place_{*this};
};

using PicturePipes = RegistrationTest;

// Pipes at every picture name the window and its preview read: loading the
// product, previewing its label and registering a picture never wait on one,
// and each counts as no picture.
TEST_F(PicturePipes, NoPictureReadWaitsOnAPipe) {
    write_products(
        {platform::from_cp932(platform::to_cp932(store::ProductFileHeader)),
         QStringLiteral("0001\t品名:りんごジャム\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t4901234567894\t紙＆プラ\t"
                        "キャップ\tラベル\t65×45(タテ)\toooxoxxxoxx\t")});
    QTemporaryDir elsewhere;
    PlantedFifos fifos({folder.path("0001.bmp"), folder.path("65×45(タテ).bmp"), folder.path("pura.bmp"),
                        folder.path("kami.bmp"), elsewhere.filePath("photo.bmp")});
    ASSERT_TRUE(fifos.all_planted());

    editor::S_Touroku& w = open();
    w.load_product_into_editor("0001");
    EXPECT_EQ(w.Text2->text(), "品名:りんごジャム");
    EXPECT_FALSE(w.Command7->isEnabled());

    w.preview_label();
    auto* view = shown_window<render::Pr_view>();
    ASSERT_NE(view, nullptr);
    view->close_preview();
    QApplication::processEvents();

    ChosenFile chosen(elsewhere.filePath("photo.bmp"));
    w.Command6->click();
    EXPECT_EQ(messages.shown.last(), "選択されたファイルは画像として読み込めないため、登録できません");
    EXPECT_FALSE(w.Command7->isEnabled());

    // An empty join means no read opened any of the five FIFOs.
    EXPECT_EQ(fifos.opened().join(u' ').toStdString(), "");
}

}  // namespace
