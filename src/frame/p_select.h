#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "frame/printer_model_defaults.h"
#include "platform/window.h"

namespace frame {

// The printer-family question: which of two models the printer is.
class P_Select : public platform::Window {
    Q_OBJECT
  public:
    // Answers "1" or "2" into answer_field and enables the opener again; the
    // close box answers "c", so the opener's wait ends with nothing chosen.
    P_Select(QLabel* answer_field, QWidget* opener);

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Command1;
    QPushButton* Command2;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void answer(const QString& value);

    QPointer<QLabel> answer_field_;
    QPointer<QWidget> opener_;
    bool answered_ = false;
};

// The opener's side of the question: empties the answer field, disables the
// opener, shows P_Select with the family's two model texts and waits for the
// answer, which it returns ("1", "2", or "c" when the window was closed).
class PrinterFamilyMailbox {
  public:
    virtual ~PrinterFamilyMailbox() = default;
    virtual QString ask(QLabel* answer_field, QWidget* opener, const PrinterFamily& family);
    // The question on screen (a test answers it instead: platform/services.h).
    static PrinterFamilyMailbox& real();
    // The question on screen, while there is one.
    static P_Select* current();
};

}  // namespace frame
