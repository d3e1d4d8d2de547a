#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QString>

class QLabel;
class QPushButton;

namespace platform {

// The box behind show_ok and ask_yes_no: the text without an icon, the
// buttons under it. The program's notices are written line by line and
// Japanese text breaks between any two characters, so a box that wrapped at a
// width of its own choosing would cut a line written as one (a headline led by
// blanks would lose its closing "■■■" to a line of its own): the text is as
// wide as its longest line, within the screen.
class MessageBox : public QDialog {
    Q_OBJECT
  public:
    MessageBox(QWidget* parent, const QString& title, const QString& text);

    QPushButton* add_button(const QString& caption, QDialogButtonBox::ButtonRole role);
    // Escape and the close box press this button.
    void set_escape_button(QPushButton* button) { escape_ = button; }
    QList<QAbstractButton*> buttons() const;
    QAbstractButton* clicked_button() const { return clicked_; }

  protected:
    void reject() override;

  private:
    QLabel* text_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* escape_ = nullptr;
    QAbstractButton* clicked_ = nullptr;
};

}  // namespace platform
