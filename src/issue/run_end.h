#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <list>
#include <utility>

#include "print/job_states.h"

class QWidget;

namespace print {
class PrinterSession;
}

namespace issue {

inline const QString kDumpDoneMessage = QStringLiteral("ダンプ印刷を完了しました");

// The labels of a run that did not print, each by its product, grouped by what
// became of them: lost with the queue's words and what to look at, cancelled,
// not yet printed with the printer's reasons, or not known. Empty when every label printed.
QString labels_not_printed_message(const QList<print::JobEnd>& ends);

// The products a dump left out, one a line, for a dump that stopped early too.
QString left_out_message(const QList<std::pair<QString, QString>>& left_out);

// How a dump ended: the products it left out, whether a failed run stopped it
// (told already), and what became of every label it sent.
struct DumpEnd {
    QList<std::pair<QString, QString>> left_out;
    bool stopped = false;
    QList<print::JobEnd> ends;
};
// The box at a dump's end: that it is done only when every label printed;
// else how many of how many printed, then every label that did not, then
// the products left out. Empty when a stopped dump has nothing more to tell.
QString dump_end_message(const DumpEnd& end);

// What the dump's end waits for, as its progress line says it.
QString dump_waiting_text(int printed, int sent);

// Follows the jobs of the issuing window's runs from the window's event loop:
// 印刷 gives the window back at once, and a label that is found not to have
// printed is told in a box when that is known.
class RunFollower : public QObject {
  public:
    RunFollower(print::PrinterSession& printer, QWidget* message_parent, print::FollowLimits limits = {});

    // The jobs a run sent: told in a box, once settled, if any did not print.
    void follow(QList<print::SentJob> sent);
    // Follows a dump's jobs to their end and gives back what became of each;
    // the window paints on meanwhile (the user's input waits) and `waiting`
    // is told how many have printed so far. Nothing when this went meanwhile.
    std::optional<QList<print::JobEnd>> finish(QList<print::SentJob> sent,
                                               const std::function<void(int printed, int sent)>& waiting);
    // Some run's jobs are still followed.
    bool following() const { return !runs_.empty(); }

  private:
    void ask();

    print::PrinterSession& printer_;
    QPointer<QWidget> parent_;
    print::FollowLimits limits_;
    std::list<print::JobWatch> runs_;
    QTimer timer_;
    bool telling_ = false;
};

}  // namespace issue
