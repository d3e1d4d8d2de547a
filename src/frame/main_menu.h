#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/single_instance.h"
#include "platform/window.h"

namespace frame {

inline const QString kVersionText = QStringLiteral("ぱるもか Ver1.08d");

class MainMenu : public platform::Window {
    Q_OBJECT
  public:
    // holder: what holds the folder's lock when instance_lock is HeldByOther.
    explicit MainMenu(platform::InstanceLock instance_lock, platform::LockHolder holder = {});

    // Loads the menu (start-up runs) and shows it unless start-up sent the
    // user to the settings window instead.
    void launch();
    void run_startup();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command3;

  protected:
    void on_load() override { run_startup(); }
    void on_activate() override { run_startup(); }
    void closeEvent(QCloseEvent* e) override;

  private:
    void open_child(QPointer<platform::Window>& slot, const std::function<platform::Window*()>& make);
    void show_settings();

    platform::InstanceLock instance_lock_;
    platform::LockHolder lock_holder_;
    bool startup_hid_menu_ = false;
    QPointer<platform::Window> registration_, issuing_, settings_;
};

}  // namespace frame
