#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

#include "platform/window.h"
#include "print/printer.h"

namespace frame {

// One line of the paper list: "0100:115mmx115mmラベル  (お勧め)". A size that
// cannot be read (not above 0) gives the number and ":" alone.
QString paper_list_entry(int number, double width_twips, double height_twips);

// The entries of the named printer's papers in ascending number, each measured
// by selecting it on the given session; nothing when no installed printer has
// that name. progress(done, total) runs after every paper.
std::optional<QStringList> collect_driver_papers(print::PrinterSession& session, const QString& printer_name,
                                                 const std::function<void(int, int)>& progress = {});

// What the paper list writes back into the settings window and what it gives
// back when it closes: the paper number box, the list button and the window.
struct PaperNumberHandoff {
    QPointer<QLabel> paper_number;  // Settei's Label14
    QPointer<QPushButton> button;   // Settei's Command4
    QPointer<QWidget> opener;       // Settei
    // Writes the number (when there is one) and restores the button and the window.
    void answer(const std::optional<QString>& number) const;
};

class Yousi_Set : public platform::Window {
    Q_OBJECT
  public:
    Yousi_Set(const QString& printer_name, PaperNumberHandoff handoff);

    // The load: fills Label3 and List1 from the printer's papers.
    void list_driver_papers();

    QLabel* Label3;
    QListWidget* List1;
    QPushButton* Command3;
    QPushButton* Command1;
    QPushButton* Command2;

  protected:
    void on_load() override { list_driver_papers(); }
    void closeEvent(QCloseEvent* e) override;

  private:
    void choose_selected();
    void finish(const std::optional<QString>& number);

    QString printer_name_;
    PaperNumberHandoff handoff_;
    bool answered_ = false;
};

}  // namespace frame
