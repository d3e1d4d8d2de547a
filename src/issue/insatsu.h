#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <optional>

#include "issue/issue_run.h"
#include "platform/window.h"
#include "store/product_file.h"

namespace print {
class PrinterSession;
}
namespace render {
class LabelTargets;
}

namespace issue {

// The numbers the dump print issues, in order: every stored product numbered
// 0001 to 0300 whose product name, generic name or net contents with its unit is
// not empty (the first line of a number, as the loader finds it).
QList<int> dump_numbers(const QString& product_path);
inline constexpr int kDumpLastNumber = 300;

// The issuing window: pick a product, set the base date and time, see the
// expiry line, print or preview its labels; F12 in the keyword box shows the
// dump print.
class insatsu : public platform::Window {
    Q_OBJECT
  public:
    insatsu();
    ~insatsu() override;

    void load_product_for_issue();
    void search_products();
    void update_expiry_display();
    RunOutcome issue_labels();
    void preview_issue();
    void dump_print();
    // The print runs' jobs, followed to their end from the window's event loop.
    RunFollower& follower() { return runner_->follower(); }

    QLabel* Label1;
    QLabel* Label9;
    QListWidget* List1;
    QLabel* Label10;
    QLineEdit* Text6;
    QPushButton* Command4;
    QLabel* Label6;
    QLineEdit* Text1;
    QLabel* Label8;
    QLineEdit* Text4;
    QPushButton* Command1;
    QLabel* Label2;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLineEdit* Text9;
    QLineEdit* Text10;
    QLineEdit* Text11;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label7;
    QComboBox* Combo5;
    QLabel* Label5;
    QLineEdit* Text2;
    QLabel* Label4;
    QLineEdit* Text3;
    QLabel* Label3;
    QLineEdit* Text5;
    QLabel* Label17;
    QLineEdit* Text13;
    QLabel* Label18;
    QLineEdit* Text14;
    QLabel* Label16;
    QLineEdit* Text12;
    QPushButton* Command5;
    QPushButton* Command2;
    QPushButton* Command3;
    // Which product of how many a dump print is on; hidden otherwise.
    QLabel* dump_progress;

  protected:
    void on_load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    std::array<QLineEdit*, 5> base_boxes() const { return {Text7, Text8, Text9, Text10, Text11}; }
    int base_part_of(const QObject* control) const;  // -1 for any other control
    BaseDateTexts base_texts() const;
    IssueInputs inputs() const;
    void fill_list();
    void choose_from_list();
    void number_entered();
    void number_left();
    void base_box_left(int part);
    void days_left();
    void mode_changed();
    void mark_edited(QLineEdit* box, const QString& stored);
    void clean_typed(QLineEdit* box);

    std::unique_ptr<print::PrinterSession> printer_;
    std::unique_ptr<render::LabelTargets> targets_;
    std::unique_ptr<IssueRunner> runner_;
    QString product_path_;
    std::optional<store::ProductRecord> loaded_record_;
    // Set while the number box keeps the text that Enter just loaded, so that
    // the focus leaving it afterwards does not load the product a second time.
    std::optional<QString> loaded_by_enter_;
    bool entering_number_ = false;
    bool dumping_ = false;
};

}  // namespace issue
