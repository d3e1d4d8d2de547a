/*
 * Runs the main menu window. The constructor lays out the title labels and four buttons: three
 * open a child window made by a screen_flow factory and hide the menu, and the fourth closes the
 * menu, which quits the application. run_startup checks the single-instance lock result and ends
 * the program unless the lock is held. It then makes sure the settings file exists and reads it,
 * opening the settings window when the file was just created or no printer is chosen.
 * show_settings sets a flag that launch checks after ensure_loaded, so the menu is not shown over
 * that window.
 */
#include "frame/main_menu.h"

#include <QApplication>
#include <QCloseEvent>

#include "frame/preset_strings.h"
#include "frame/screen_flow.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "settings/user_settings.h"

namespace frame {
namespace {

// Adds AlignTop to whatever horizontal alignment the caller passes.
QLabel* make_label(QWidget* parent, const QString& text, double points, bool bold, Qt::Alignment align) {
    return platform::make_label(parent, text, platform::window_font(platform::kPGothic, points, bold),
                                align | Qt::AlignTop);
}

// "プロセス 1234 (flock)、アカウント nobody", as far as the system told.
QString holder_words(const platform::LockHolder& holder) {
    // The process id is always included; program and account are added only when the holder
    // reports them, so an empty account leaves off the account part.
    QString words = QStringLiteral("プロセス %1").arg(holder.pid);
    if (!holder.program.isEmpty()) words += QStringLiteral(" (%1)").arg(holder.program);
    if (!holder.account.isEmpty()) words += QStringLiteral("、アカウント %1").arg(holder.account);
    return words;
}

}  // namespace

MainMenu::MainMenu(platform::InstanceLock instance_lock, platform::LockHolder holder)
    : instance_lock_(instance_lock), lock_holder_(std::move(holder)) {
    // The menu object survives being closed; closeEvent quits the application instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("食品内容表示ソフトウェア ぱるもか"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    set_client_twips(6180, 5880);

    Label1 = make_label(this, QStringLiteral("バーコードラベルプリンター用 食品表示ソフトウェア"), 11.25,
                        true, Qt::AlignLeft);
    place(Label1, 390, 300, 5475, 255);
    Label2 = make_label(this, QString(), 20.25, false, Qt::AlignHCenter);
    place(Label2, 300, 660, 5595, 465);
    Label4 = make_label(this, QStringLiteral("for Win2K/XP/VISTA/7/8"), 20.25, false, Qt::AlignHCenter);
    place(Label4, 420, 1140, 5415, 465);

    auto make_button = [this](const QString& caption, int top) {
        auto* b =
            platform::make_button(this, caption, platform::window_font(platform::kPGothic, 14.25, true));
        place(b, 360, top, 5475, 795);
        return b;
    };
    Command1 = make_button(QStringLiteral("商品情報の登録"), 1740);
    Command2 = make_button(QStringLiteral("ラベルの発行"), 2700);
    Command4 = make_button(QStringLiteral("各 種 設 定"), 3660);
    Command3 = make_button(QStringLiteral("ソフトウェアを終了する"), 4620);

    connect(Command1, &QPushButton::clicked, this,
            [this] { open_child(registration_, screen_flow().registration); });
    connect(Command2, &QPushButton::clicked, this, [this] { open_child(issuing_, screen_flow().issuing); });
    connect(Command4, &QPushButton::clicked, this, [this] { open_child(settings_, screen_flow().settings); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
}

void MainMenu::launch() {
    // Reset before ensure_loaded, so the menu stays hidden only if show_settings runs during it.
    startup_hid_menu_ = false;
    ensure_loaded();
    if (!platform::program_ending() && !startup_hid_menu_) show();
}

void MainMenu::open_child(QPointer<platform::Window>& slot, const std::function<platform::Window*()>& make) {
    // A child window still open is reused; otherwise the factory makes a new one, and the new
    // window gets this menu as its opener.
    if (!slot || !slot->is_open()) {
        if (!make) return;  // never leave the user without a window
        slot = make();
        slot->set_opener(this);
    }
    // The menu hides whenever a child comes up, and the child is raised and activated.
    hide();
    slot->show();
    slot->raise();
    slot->activateWindow();
}

void MainMenu::show_settings() {
    startup_hid_menu_ = true;
    open_child(settings_, screen_flow().settings);
}

void MainMenu::run_startup() {
    switch (instance_lock_) {
        case platform::InstanceLock::Held:
            break;
        case platform::InstanceLock::InUse:
            platform::show_ok(this, QStringLiteral("このソフトウェアを複数起動することはできません。"));
            // A second copy ends with exit status 0; the other lock failures below end with 1.
            platform::end_program(0);
            return;
        case platform::InstanceLock::HeldByOther:
            // Not a second copy: the administrator is told which process to end.
            platform::show_ok(this, QStringLiteral("このフォルダーは、ほかのプログラムがロックしています") +
                                        platform::CR + holder_words(lock_holder_) + platform::CR +
                                        QStringLiteral("ソフトウェアを終了します"));
            platform::end_program(1);
            return;
        case platform::InstanceLock::Unavailable:
            platform::show_ok(
                this, QStringLiteral("このフォルダーでは、ソフトウェアの複数起動を防ぐことができません") +
                          platform::CR + QStringLiteral("ソフトウェアを終了します"));
            platform::end_program(1);
            return;
    }
    centre();
    Label2->setText(kVersionText);

    switch (settings::ensure_settings_file()) {
        case settings::EnsureSettings::Unchanged:
            break;
        case settings::EnsureSettings::Created:
            // A newly created file opens the settings window; if the printer is still not chosen
            // below, open_child reuses that same open window instead of making another.
            show_settings();
            break;
        case settings::EnsureSettings::Completed:
            platform::show_ok(this,
                              QStringLiteral("Ver1.07d以前の印刷設定情報を、Ver1.08以降用に変更しました"));
            break;
        case settings::EnsureSettings::CompleteFailed:
        case settings::EnsureSettings::CreateFailed:
            platform::show_ok(this, QStringLiteral("設定ファイル(user.dat)を書き込めませんでした"));
            break;
        case settings::EnsureSettings::Unreadable:
            break;  // reported below, the program cannot go on
    }

    settings::SettingsRead settings = settings::read_settings();
    if (!settings.ok()) {
        platform::show_ok(this, QStringLiteral("設定ファイル(user.dat)を読み込めませんでした") +
                                    platform::CR + QStringLiteral("ソフトウェアを終了します"));
        platform::end_program(1);
        return;
    }
    // Reached only when the settings were read, since every earlier return ends the program.
    if (!settings.values.printer_chosen()) show_settings();

    ensure_preset_strings_file();
}

void MainMenu::closeEvent(QCloseEvent* e) {
    e->accept();
    // Quitting here ends the program, because the window itself is not deleted on close.
    QApplication::quit();
}

}  // namespace frame
