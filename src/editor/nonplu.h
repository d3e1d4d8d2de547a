#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "editor/handoffs.h"
#include "platform/window.h"

namespace editor {

// The in-store code calculator: header, item code and price make a 13-digit
// code with its price check digit, handed back to the barcode field.
class NONPLU : public platform::Window {
    Q_OBJECT
  public:
    explicit NONPLU(InStoreCodeHandoff& handoff);

    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* Command2;
    QLineEdit* Text4;
    QPushButton* Command1;
    QPushButton* Command3;
    QLabel* Label7;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label8;

    void compute_nonplu_barcode();
    void hand_back_instore_code();

  protected:
    void on_unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct Input {
        QLineEdit* box;
        QLabel* counter;
        int width;
    };
    void update_nonplu_counter(const Input& input);
    void pad_nonplu_field(const Input& input);

    InStoreCodeHandoff& handoff_;
    QPointer<QWidget> registration_;
    std::vector<Input> inputs_;
};

// Opens the calculator, empty; the registration window is disabled until it closes.
NONPLU* open_instore_calculator(InStoreCodeHandoff& handoff);

}  // namespace editor
