// Writes pictures of the windows, as a user sees them, into the folder given
// as the argument: the settings window after Enter through its chain, the
// backup window, the main menu, the confirmation dialog, the printer-family
// question, the paper list, the open-file dialog (as it opens and with every
// file shown), a text box's right-click menu, the two missing-driver notices,
// the registration window with a product loaded, on the upright label and
// on the small one, and the label previews, upright, small and turned. Run by
// scripts/window-pictures.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "compose/label_run.h"
#include "compose/portrait_composer.h"
#include "editor/s_touroku.h"
#include "frame/kakunin.h"
#include "frame/main_menu.h"
#include "frame/p_select.h"
#include "frame/settei.h"
#include "frame/yousi_set.h"
#include "issue/issue_run.h"
#include "platform/cp932.h"
#include "platform/file_dialog.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/translations.h"
#include "render/label_job.h"
#include "render/preview_windows.h"
#include "render/print_refusals.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "store/backup_window.h"
#include "store/product_file.h"
#include "store/product_store.h"
#include "support/labels/sample_label.h"
#include "support/mark_pictures.h"
#include "support/printer_fake.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"

namespace {

// Absolute folder for every picture; main sets it before any window is drawn.
QString out_dir;
// Counts each picture that could not be made. The run goes on after a failure, and main returns 1
// if any were counted.
int failures = 0;

// Writes `name`.png into out_dir and prints its path on stdout. A failed write is reported on
// stderr and counted instead.
void save(const QPixmap& picture, const QString& name) {
    const QString file = QDir(out_dir).filePath(name + QStringLiteral(".png"));
    if (!picture.save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// Pending layout and paint events are handled first, so the grab shows the widget as it would
// appear on screen.
void save(QWidget* w, const QString& name) {
    QApplication::processEvents();
    save(w->grab(), name);
}

// Shows the window and makes it the active one, then handles events so it draws with focus, as a
// user would see it.
void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// The window with a text box's right-click menu open over it.
void context_menu(QWidget* w, QLineEdit* box) {
    box->setFocus();
    box->selectAll();
    // A mouse right-click at the box's middle; the event carries both the local and the screen
    // position.
    const QPoint at(box->width() / 2, box->height() / 2);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &click);
    QApplication::processEvents();
    // The menu opens as a popup window, so it is found through the active popup and not as a child
    // of the box.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        std::fprintf(stderr, "no context menu\n");
        ++failures;
        return;
    }
    // Grabbing the window leaves out the separate popup window, so the menu's own grab is painted
    // over the window at its position mapped into the window.
    QPixmap picture = w->grab();
    QPainter painter(&picture);
    painter.drawPixmap(w->mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    save(picture, QStringLiteral("context-menu"));
    // Closing the menu keeps it from covering the windows pictured next.
    menu->close();
}

// The picture registration's dialog over its owner, first as it opens, then
// with the second type chosen.
void file_dialog(const WorkingFolder& folder, QWidget* owner) {
    // Two pictures whose names differ only in case, a name with no dot and a text file. This makes
    // the BMP-only list and the all-files list differ.
    for (const char* name : {"0001.bmp", "ロゴ.BMP", "メモ", "原材料.txt"})
        folder.write(QString::fromUtf8(name), "BM");
    // The open-file call blocks in its modal dialog, so the grabs are queued to run inside the
    // dialog's loop once it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "no file dialog\n");
            ++failures;
            return;
        }
        // The same wait is needed after each change of filter, since the listing is refreshed in
        // the background too.
        QTest::qWait(300);  // the folder is read in the background
        save(dialog, QStringLiteral("file-dialog"));
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            types->setFocus();
            // Down moves the type box to the second filter, all files.
            QTest::keyClick(types, Qt::Key_Down);
            QTest::qWait(300);
            save(dialog, QStringLiteral("file-dialog-all-files"));
        }
        // Cancelling ends the dialog, so choose_open_file returns and the run continues.
        dialog->reject();
    });
    platform::choose_open_file(owner, {{QStringLiteral("BMPファイル(*.bmp)"), QStringLiteral("*.bmp")},
                                       {QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")}});
}

// Settings written before any window opens, so the windows show these values. The printer name is
// that of the fake label printer made in main.
settings::UserSettings tuned_settings() {
    settings::UserSettings s;
    s.printer_name = QStringLiteral("SATO 412v");
    s.portrait_offset_x = QStringLiteral("1750");
    s.portrait_offset_y = QStringLiteral("120");
    s.storage_place = settings::kStorageDisk;
    s.paper_number = QStringLiteral("0256");
    s.landscape_offset_x = QStringLiteral("1650");
    s.landscape_offset_y = QStringLiteral("30");
    return s;
}

void settings_window() {
    auto* w = new frame::Settei;
    activate(w);
    w->Combo1->setFocus();
    // Enter in each box in this order, as a user steps through the form; the picture shows the
    // window after the last one.
    for (QWidget* box : std::initializer_list<QWidget*>{w->Combo1->lineEdit(), w->Text2, w->Text3, w->Text5,
                                                        w->Text4, w->Combo2, w->Combo3})
        QTest::keyClick(box, Qt::Key_Return);
    save(w, QStringLiteral("settei-after-enter-chain"));
    context_menu(w, w->Text2);

    // The paper list is opened by the settings window itself, so it is found among the shown
    // windows. Command2 is clicked before the settings window is deleted.
    w->open_paper_list();
    if (auto* list = shown_window<frame::Yousi_Set>()) {
        activate(list);
        list->List1->setFocus();
        save(list, QStringLiteral("yousi_set"));
        list->Command2->click();
    }
    delete w;
}

void backup_window(const WorkingFolder& folder) {
    // Two backup files with the same content, so the backup window has entries to list.
    folder.write(QStringLiteral("2026年12月15日.bak"), "1.08\r\n");
    folder.write(QStringLiteral("開店前.bak"), "1.08\r\n");
    auto* w = new store::Backup;
    activate(w);
    save(w, QStringLiteral("backup"));
    delete w;
}

void small_windows() {
    auto* menu = new frame::MainMenu(platform::InstanceLock::Held);
    activate(menu);
    menu->Command1->setFocus();
    save(menu, QStringLiteral("main_menu"));
    delete menu;

    // A yes/no confirmation with both button captions set.
    auto* k = new frame::Kakunin;
    frame::ConfirmRequest r;
    r.first_line = QStringLiteral("商品情報を削除します");
    r.last_line = QStringLiteral("よろしいですか？");
    r.question = true;
    r.yes_caption = QStringLiteral("はい(Y)");
    r.no_caption = QStringLiteral("いいえ(N)");
    k->set_request(QStringLiteral("pictures"), r);
    activate(k);
    save(k, QStringLiteral("kakunin"));
    delete k;

    // The answer label is a stack object in this function and outlives the window, which is
    // deleted first.
    QLabel answer;
    auto* q = new frame::P_Select(&answer, nullptr);
    activate(q);
    q->Command1->setFocus();
    save(q, QStringLiteral("p_select"));
    delete q;
}

void registration_window(const WorkingFolder& folder) {
    // One tab-separated product, 0001, written in CP932 after the file's header line into the
    // product file, so the editor can load it by its code.
    const QString product = QStringLiteral(
        "0001\t品名:りんごジャム\t名称:ジャム\t原材料名:りんご、砂糖？レモン果汁\t内 容 "
        "量:200\tｇ\t賞味期限:\tYYYY年MM月DD日\t90\t\t保存方法:直射日光を避けて保存\t\t\t製造者:"
        "ぱるもか食品\t\t価格:500円\t4901234567894\tプラ\tキャップ\t\t65×45(タテ)\toooxoxxxoxx\t");
    folder.write(QStringLiteral("商品情報.tsv"), platform::to_cp932(store::ProductFileHeader) + "\r\n" +
                                                     platform::to_cp932(product) + "\r\n");
    auto* w = new editor::S_Touroku;
    activate(w);
    w->load_product_into_editor(QStringLiteral("0001"));
    save(w, QStringLiteral("s_touroku"));
    // setCurrentIndex alone does not emit activated(), so the signal is emitted by hand to make
    // the window react as to a user's choice.
    w->Combo7->setCurrentIndex(2);
    emit w->Combo7->activated(2);
    save(w, QStringLiteral("s_touroku-small-label"));
    delete w;
}

// The real message boxes, grabbed while they wait for their OK.
void notice(const QString& text, const QString& name) {
    // As with the file dialog, show_ok waits for its OK, so the grab is queued to run once the box
    // is the active modal widget. Closing the box lets show_ok return.
    QTimer::singleShot(0, [name] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            std::fprintf(stderr, "no message box for %s\n", qPrintable(name));
            ++failures;
            return;
        }
        save(box, name);
        box->close();
    });
    platform::show_ok(nullptr, text);
}

void notices() {
    notice(render::driver_missing_message(render::MissingDriverAt::WindowLoad),
           QStringLiteral("notice-driver-missing-load"));
    notice(render::driver_missing_message(render::MissingDriverAt::PrintRun),
           QStringLiteral("notice-driver-missing-print"));
    // The same reason is given for both products left out, 0005 and 0120.
    const QString wrong = QStringLiteral("13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です\rこの場合「4」かと思われます");
    notice(issue::dump_end_message(
               {{{QStringLiteral("0005"), wrong}, {QStringLiteral("0120"), wrong}}, false, {}}),
           QStringLiteral("notice-dump-left-out"));
    // A dump into a full disk and one on a printer that stopped, as the dump's end tells them.
    using How = print::JobEnd::How;
    // Six jobs on one printer. Each product code is n padded to four digits, for example 6 gives
    // "0006".
    QList<print::JobEnd> full, stopped;
    for (int n = 1; n <= 6; ++n) {
        const print::SentJob job{QStringLiteral("PDF_Label"), n,
                                 QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'))};
        // Disk full: only job 2 printed, and the other five are lost with the write error.
        full << print::JobEnd{job, n == 2 ? How::Printed : How::Lost,
                              QStringLiteral("write error: No space left on device")};
        // A stopped printer: jobs 1 to 3 printed, and 4 to 6 are still waiting behind the
        // paper-out state.
        stopped << print::JobEnd{job, n <= 3 ? How::Printed : How::NotYet,
                                 QStringLiteral("Out of paper (media-empty-error, paused)")};
    }
    notice(issue::dump_end_message({{}, false, full}), QStringLiteral("notice-dump-full-disk"));
    notice(issue::dump_end_message({{}, false, stopped}), QStringLiteral("notice-dump-stopped-printer"));
}

// The previews read the printer's name from user.dat: a 45 x 65 mm queue of the printer double.
void preview_windows() {
    WorkingFolder folder;
    write_mark_pictures(folder);
    settings::UserSettings settings;
    settings.printer_name = QStringLiteral("label");
    // If the settings cannot be written, the previews would not find their printer, so this is
    // counted and the previews are skipped.
    if (!settings::write_settings(settings)) {
        ++failures;
        return;
    }
    auto printers = print::FakePrinters::create({print::fake_queue(
        QStringLiteral("label"), 203, {print::fake_medium(QStringLiteral("l45x65"), 45, 65)})});
    auto session = printers->make_session();
    if (!session->select_printer(QStringLiteral("label"))) {
        std::fprintf(stderr, "no preview printer\n");
        ++failures;
        return;
    }
    namespace slot = render::slot;
    const struct {
        const QString& format;
        render::PreviewKind kind;
        const char* name;
    } previews[] = {
        {render::kFormatPortrait, render::PreviewKind::Portrait, "preview-65x45"},
        {render::kFormat28x38, render::PreviewKind::Portrait, "preview-28x38"},
        {render::kFormatLandscape, render::PreviewKind::Landscape, "preview-65x45-turned"},
    };
    for (const auto& p : previews) {
        render::LabelJob job;
        fill_product(job, p.format);
        job.label_fields[slot::barcode] = QStringLiteral("4901234567894");
        job.label_fields[slot::recycle_mark] = QStringLiteral("プラ");
        job.from_editor = p.kind == render::PreviewKind::Landscape ? 1 : 0;
        render::WindowTargets targets(*session);
        render::LabelRun run{job, *session, targets};
        // The turned label goes through the whole label run (from_editor 1). The two upright ones
        // are composed directly.
        if (p.kind == render::PreviewKind::Landscape)
            compose::run_label_job(run);
        else
            compose::compose_portrait_label(run);
        // A preview that does not open is counted, and the loop goes on to the next format.
        render::PreviewWindowBase* window = targets.open_preview(p.kind);
        if (!window) {
            std::fprintf(stderr, "no preview for %s\n", p.name);
            ++failures;
            continue;
        }
        save(window, QString::fromUtf8(p.name));
        window->close_preview();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_pictures FOLDER\n");
        return 2;
    }
    // The offscreen platform is used unless the caller chose one. It must be set before
    // QApplication is built, which picks the platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::install_font_config();
    QApplication app(argc, argv);
    platform::install_japanese_translations();
    // The folder argument is read in the local 8-bit encoding and made absolute.
    out_dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out_dir);

    WorkingFolder folder;
    // An A4 office printer and the label printer with two media. Both stay in place for the whole
    // run through the sessions below.
    auto printers = print::FakePrinters::create({
        print::fake_queue(QStringLiteral("Office"), 600,
                          {print::fake_medium(QStringLiteral("iso_a4_210x297mm"), 210, 297)}),
        print::fake_queue(QStringLiteral("SATO 412v"), 203,
                          {print::fake_medium(QStringLiteral("c65x45"), 65, 45),
                           print::fake_medium(QStringLiteral("c40x28"), 40, 28)}),
    });
    print::SessionsInPlace sessions(printers->factory());
    // Without the settings file the windows would not show the values above, so nothing is drawn.
    if (!settings::write_settings(tuned_settings())) return 1;

    settings_window();
    backup_window(folder);
    small_windows();
    {
        QWidget owner;
        owner.resize(800, 600);
        activate(&owner);
        file_dialog(folder, &owner);
    }
    registration_window(folder);
    notices();
    preview_windows();
    // Exit status 1 when any picture failed.
    return failures == 0 ? 0 : 1;
}
