#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "platform/window.h"

namespace frame {

// The answers the dialog writes into its caller's answer field.
inline const QString kAnswerExecute = QStringLiteral("o");
inline const QString kAnswerCancel = QStringLiteral("c");

// What a caller puts on the dialog before showing it.
struct ConfirmRequest {
    QString first_line;   // Label1
    QString last_line;    // Label2
    QString middle_line;  // Label3
    bool question = false;
    QString yes_caption;  // question only: "はい" or "はい(Y)"
    QString no_caption;   // "いいえ", "いいえ(N)"; in a notice "はい" or "了解"
};

// A window that borrows the dialog names its answer field under a caller key
// ("s_touroku", "Settei"); the dialog writes "o" or "c" there.
class ConfirmMailbox {
  public:
    static void register_field(const QString& caller_key, QLabel* answer_field);
    static QLabel* field(const QString& caller_key);
};

class Kakunin : public platform::Window {
    Q_OBJECT
  public:
    Kakunin();
    void set_request(const QString& caller_key, const ConfirmRequest& request);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;  // hidden: the caller key
    QPushButton* Command1;
    QPushButton* Command2;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void answer(const QString& value);
    bool answered_ = false;
};

// Waits in a local event loop until the field holds one of the awaited texts.
void wait_for_answer(QLabel* field, const QStringList& awaited);

// The whole caller side of the dialog: empties the caller's field, shows the
// dialog and waits; returns "o" or "c". Tests answer through ConfirmDialogs.
class ConfirmDialogs {
  public:
    virtual ~ConfirmDialogs() = default;
    virtual QString ask(const QString& caller_key, const ConfirmRequest& request);
    // The dialog on screen (a test answers it instead: platform/services.h).
    static ConfirmDialogs& real();
};
QString confirm(const QString& caller_key, const ConfirmRequest& request);

}  // namespace frame
