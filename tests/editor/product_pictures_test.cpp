/*
 * Tests registering and deleting a product's picture in the working folder, and that the label
 * preview draws whatever picture is there. ChosenFile answers the open-file dialog, noting its
 * title and filters and moving the current directory to a temporary folder first. The tests can
 * then check that registration puts the directory back and leaves that folder empty. Answers
 * records each delete confirmation and returns a preset answer, and FailingCopy makes every new
 * file write fail. In these tests the register and delete calls return whether the product's
 * picture file exists afterwards.
 */
#include "editor/product_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "compose/portrait_composer.h"
#include "frame/kakunin.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/services.h"
#include "render/label_job.h"
#include "support/labels/recording_targets.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace editor {
namespace {

// Chooses the file a test names, wandering off to another folder as a user might.
class ChosenFile : public platform::OpenFileDialogs {
  public:
    QString choose(QWidget*, const QString& title, const std::vector<platform::FileFilter>& filters,
                   const QString&) override {
        this->title = title;
        // Each filter is kept as description|pattern, the form the first test compares.
        for (const auto& f : filters) this->filters << f.description + "|" + f.pattern;
        QDir::setCurrent(wandered_to.path());
        return path;
    }
    QString path;
    QString title;
    QStringList filters;
    // A folder of the test's own: what a fault wrote there is no other run's.
    QTemporaryDir wandered_to;

  private:
    platform::ScopedService<platform::OpenFileDialogs> in_place_{*this};
};

class Answers : public frame::ConfirmDialogs {
  public:
    QString ask(const QString& caller_key, const frame::ConfirmRequest& r) override {
        asked << caller_key + "|" + r.first_line + "|" + r.last_line + "|" + r.middle_line + "|" +
                     r.yes_caption + "|" + r.no_caption;
        return answer;
    }
    // Deletes go ahead unless a test sets another answer.
    QString answer = frame::kAnswerExecute;
    QStringList asked;

  private:
    platform::ScopedService<frame::ConfirmDialogs> in_place_{*this};
};

class FailingCopy : public platform::FileOps {
  public:
    // Every write of a new file fails, so no picture can be copied in.
    bool write_new(const QString&, const QByteArray&, std::optional<mode_t>) override { return false; }
    // Only .tmp files may be removed, through the real file operations; the existing picture
    // cannot be.
    bool remove(const QString& path) override { return path.endsWith(".tmp") && FileOps::remove(path); }

  private:
    platform::ScopedService<platform::FileOps> in_place_{*this};
};

class ProductPictures : public ::testing::Test {
  protected:
    // A picture somewhere else than the working folder.
    QString picture(const QString& name, const QColor& colour, const char* format) {
        // A small 8 by 6 picture in one colour; the format argument decides the file's encoding.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = elsewhere.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // Reads at most kMostPictureBytes; the tests use it only on files they have just written.
    QByteArray bytes(const QString& path) { return *platform::read_file(path, platform::kMostPictureBytes); }

    WorkingFolder folder;
    QTemporaryDir elsewhere;
    ScriptedMessages messages;
    ChosenFile dialog;
    Answers answers;
};

TEST_F(ProductPictures, RegisteringCopiesTheChosenFileUnderTheNumbersName) {
    dialog.path = picture("photo.bmp", Qt::red, "BMP");
    const QString here = QDir::currentPath();
    EXPECT_TRUE(register_product_image(nullptr, "0001"));
    // Registration puts the current directory back after the dialog moved it.
    EXPECT_EQ(QDir::currentPath(), here);
    EXPECT_EQ(dialog.title, "ファイルを開く");
    EXPECT_EQ(dialog.filters, (QStringList{"BMPファイル(*.bmp)|*.bmp", "すべてのファイル(*.*)|*.*"}));
    EXPECT_EQ(folder.read("0001.bmp"), bytes(dialog.path));
    // Nothing was written into the folder the dialog moved to.
    EXPECT_TRUE(QDir(dialog.wandered_to.path()).isEmpty());
    EXPECT_EQ(messages.shown, QStringList{"画像を登録しました"});
    EXPECT_EQ(messages.titles, QStringList{"ぱるもか"});

    // Another picture replaces it without asking, whatever its format.
    dialog.path = picture("photo.png", Qt::blue, "PNG");
    // The PNG bytes are copied unchanged under the .bmp name, with no conversion.
    EXPECT_TRUE(register_product_image(nullptr, "0001"));
    EXPECT_EQ(folder.read("0001.bmp"), bytes(dialog.path));
    EXPECT_FALSE(folder.exists("0001.bmp.tmp"));
}

TEST_F(ProductPictures, RefusalsAndFailuresKeepThePictureThereWas) {
    folder.write("0002.bmp", "old picture");
    dialog.path.clear();  // cancelled
    // A cancelled choice keeps the old picture and shows nothing; the result is true because
    // 0002.bmp still exists.
    EXPECT_TRUE(register_product_image(nullptr, "0002"));
    EXPECT_TRUE(messages.shown.isEmpty());

    dialog.path = elsewhere.filePath("notes.txt");
    QFile notes(dialog.path);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    // A file that does not load as an image is refused before anything is copied.
    EXPECT_FALSE(register_product_image(nullptr, "0003"));
    EXPECT_EQ(messages.shown.last(), "選択されたファイルは画像として読み込めないため、登録できません");
    EXPECT_FALSE(folder.exists("0003.bmp"));

    dialog.path = picture("photo.bmp", Qt::red, "BMP");
    {
        FailingCopy failing;
        // Under FailingCopy the copy fails: 0003 has no picture, so the result is false, while
        // 0002 keeps its old one, so the result is true.
        EXPECT_FALSE(register_product_image(nullptr, "0003"));
        EXPECT_TRUE(register_product_image(nullptr, "0002"));
    }
    // mid(1) skips the unreadable-file notice; each failed copy reports once.
    EXPECT_EQ(messages.shown.mid(1), (QStringList{"画像の登録に失敗しました", "画像の登録に失敗しました"}));
    EXPECT_EQ(folder.read("0002.bmp"), "old picture");
}

TEST_F(ProductPictures, ChoosingTheProductsOwnPictureKeepsIt) {
    const QString own = picture("own.bmp", Qt::green, "BMP");
    // The working folder already holds the picture, and the dialog picks that very file.
    folder.write("0004.bmp", bytes(own));
    dialog.path = folder.path("0004.bmp");
    // Copying a file onto itself leaves its bytes intact.
    EXPECT_TRUE(register_product_image(nullptr, "0004"));
    EXPECT_EQ(folder.read("0004.bmp"), bytes(own));
    EXPECT_EQ(messages.shown, QStringList{"画像を登録しました"});
}

TEST_F(ProductPictures, DeletingAsksFirstAndReportsWhatHappened) {
    folder.write("0005.bmp", "picture");
    answers.answer = frame::kAnswerCancel;
    EXPECT_TRUE(delete_product_image(nullptr, "0005"));
    EXPECT_TRUE(folder.exists("0005.bmp"));
    // The entry reads caller key, first, last and middle lines, then the two captions; the middle
    // line is empty.
    EXPECT_EQ(answers.asked, QStringList{"s_touroku|0005.bmpを削除します|よろしいですか？||はい|いいえ"});
    EXPECT_TRUE(messages.shown.isEmpty());

    answers.answer = frame::kAnswerExecute;
    // false now that the file is gone.
    EXPECT_FALSE(delete_product_image(nullptr, "0005"));
    EXPECT_FALSE(folder.exists("0005.bmp"));
    EXPECT_EQ(messages.shown, QStringList{"画像ファイルを削除しました"});

    // Already gone: the button follows the file.
    EXPECT_FALSE(delete_product_image(nullptr, "0005"));
    EXPECT_EQ(messages.shown.last(), "画像ファイルを削除できませんでした");
}

// The picture a product has is what its label preview shows.
TEST_F(ProductPictures, TheLabelPreviewPaintsTheRegisteredPicture) {
    RecordingEnder ender;
    // A fake printer with one queue named label whose only medium is 45 by 65.
    auto printers = print::FakePrinters::create();
    print::FakePrinters::Queue queue;
    queue.name = "label";
    queue.media = {print::fake_medium("l45x65", 45, 65)};
    printers->queues = {queue};
    auto session = printers->make_session();
    session->select_printer("label");
    render::LabelJob job;
    namespace slot = render::slot;
    job.label_fields[slot::registration_number] = "0006";
    job.label_fields[slot::label_format] = render::kFormatPortrait;
    job.label_fields[slot::ruled_lines] = "xxxxxxxxxxx";
    job.label_fields[slot::recycle_mark] = "なし";
    job.label_fields[slot::date_display_mode] = render::kDateByAddedDays;
    job.base_datetime = QDateTime(QDate(2024, 5, 1), QTime(9, 5));
    // Composes the portrait label into recording targets and lists each picture op on Pr_view/1
    // named 0006.bmp, with its loaded value; other pictures on the label are ignored.
    auto product_pictures = [&] {
        RecordingTargets targets;
        render::LabelRun run{job, *session, targets};
        compose::compose_portrait_label(run);
        QStringList out;
        for (const RecordedOp& op : targets.of_kind(RecordedOp::Picture, "Pr_view/1"))
            if (op.text == "0006.bmp") out << QStringLiteral("%1 %2").arg(op.text).arg(op.loaded);
        return out;
    };
    EXPECT_EQ(product_pictures(), QStringList());
    dialog.path = picture("photo.bmp", Qt::red, "BMP");
    ASSERT_TRUE(register_product_image(nullptr, "0006"));
    // One op, loaded 1, once the file exists.
    EXPECT_EQ(product_pictures(), QStringList{"0006.bmp 1"});
    ASSERT_FALSE(delete_product_image(nullptr, "0006"));
    // Deleting the file removes the picture from the next composition.
    EXPECT_EQ(product_pictures(), QStringList());
}

}  // namespace
}  // namespace editor
