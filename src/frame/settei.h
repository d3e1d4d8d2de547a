#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "frame/yousi_set.h"
#include "platform/window.h"
#include "settings/user_settings.h"

namespace frame {

// What the settings window stores in an item that the item reader splits at
// commas and line ends: the text without control characters and commas.
QString clean_settings_item(const QString& text);

// Whether a save changes where the product file lives; a place outside the
// list means what every reader takes it for (the removable drive).
bool storage_place_changed(const QString& loaded, const QString& chosen);

// The settings window: the nine items of user.dat, printer model defaults,
// the paper list and the backup window.
class Settei : public platform::Window {
    Q_OBJECT
  public:
    Settei();

    void load_settings_screen();
    void save_settings();
    void leave_settings();
    void open_paper_list();
    // 1 fills the offsets and paper number as well; anything else shows the hints only.
    void apply_printer_model_defaults(int with_values);

    QLabel* Label2;
    QLabel* Label3;
    QComboBox* Combo1;
    QLabel* Label13;
    QLabel* Label14;
    QPushButton* Command4;
    QLabel* Label6;
    QLineEdit* Text2;
    QLabel* Label5;
    QLabel* Label7;
    QLineEdit* Text3;
    QLabel* Label8;
    QLabel* Label19;
    QLineEdit* Text5;
    QLabel* Label17;
    QLabel* Label18;
    QLineEdit* Text4;
    QLabel* Label16;
    QLabel* Label9;
    QComboBox* Combo2;
    QLabel* Label11;
    QComboBox* Combo3;
    QLabel* Label15;
    QComboBox* Combo4;
    QLabel* Label12;
    QPushButton* Command3;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label4;  // hidden: "skip", the family answer, the confirmation answer

  protected:
    void on_load() override { load_settings_screen(); }

  private:
    void printer_chosen_from_list();
    void printer_name_changed();
    void show_backup();
    void set_printer_name(const QString& name);

    QString loaded_storage_place_;
    QPointer<platform::Window> backup_;
};

}  // namespace frame
