/*
 * Registers and deletes the picture file for a product number, whose path comes from
 * render::product_image_file. Both functions report to the user in a message box and return
 * whether the picture file exists afterwards. Registering copies the chosen file's bytes through
 * replace_file and a ".tmp" file beside the target.
 */
#include "editor/product_pictures.h"

#include <QFileInfo>
#include <QImage>

#include "frame/kakunin.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/picture_file.h"
#include "render/label_lines.h"

namespace editor {
namespace {

// Both must exist; otherwise they count as different files.
bool same_file(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

}  // namespace

bool register_product_image(QWidget* owner, const QString& number) {
    const QString target = render::product_image_file(number);
    const QString chosen =
        platform::choose_open_file(owner, {{QStringLiteral("BMPファイル(*.bmp)"), QStringLiteral("*.bmp")},
                                           {QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")}});
    // A cancelled choice changes nothing.
    if (chosen.isEmpty()) return platform::file_exists(target);

    // The label composers paint whatever QImage can read; anything else would
    // silently leave the label without its picture.
    if (platform::read_picture(chosen).isNull()) {
        platform::show_ok(owner,
                          QStringLiteral("選択されたファイルは画像として読み込めないため、登録できません"));
        return platform::file_exists(target);
    }
    // Copying the picture onto itself would first empty it.
    if (!same_file(chosen, target)) {
        const std::optional<QByteArray> bytes = platform::read_file(chosen, platform::kMostPictureBytes);
        if (!bytes || !platform::replace_file(target, target + QStringLiteral(".tmp"), *bytes)) {
            platform::show_ok(owner, QStringLiteral("画像の登録に失敗しました"));
            return platform::file_exists(target);
        }
    }
    // Also reached when the chosen file already is the target.
    platform::show_ok(owner, QStringLiteral("画像を登録しました"));
    return true;
}

bool delete_product_image(QWidget* owner, const QString& number) {
    const QString target = render::product_image_file(number);
    frame::ConfirmRequest question;
    question.first_line = target + QStringLiteral("を削除します");
    question.last_line = QStringLiteral("よろしいですか？");
    question.question = true;
    question.yes_caption = QStringLiteral("はい");
    question.no_caption = QStringLiteral("いいえ");
    // Any answer but kAnswerExecute leaves the file.
    if (frame::confirm(QStringLiteral("s_touroku"), question) != frame::kAnswerExecute)
        return platform::file_exists(target);
    if (!platform::file_exists(target) || !platform::file_ops().remove(target)) {
        platform::show_ok(owner, QStringLiteral("画像ファイルを削除できませんでした"));
        return platform::file_exists(target);
    }
    platform::show_ok(owner, QStringLiteral("画像ファイルを削除しました"));
    // The file is gone, so the delete button turns off.
    return false;
}

}  // namespace editor
