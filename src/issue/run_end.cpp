/*
 * Turns print job outcomes into messages for the shop and follows sent jobs until they settle.
 * RunFollower keeps a list of JobWatch runs and, while any remain, polls the printer's job states
 * every kAskEveryMs from a timer; each run that settles is dropped, and the labels it failed to
 * print are reported together in one box. finish instead watches a single dump's jobs in a nested
 * event loop that blocks user input, reporting progress as it goes. labels_not_printed_message
 * orders its blocks by outcome kind (Lost, Cancelled, NotYet, Unknown) and then by queue in the
 * order each queue first appears.
 */
#include "issue/run_end.h"

#include <QEventLoop>
#include <QStringList>
#include <QWidget>

#include "platform/message_text.h"
#include "platform/messages.h"
#include "print/printer.h"
#include "render/print_refusals.h"

namespace issue {

namespace {

using How = print::JobEnd::How;

// Often enough that the shop hears of a label moments after the queue gives
// it up, seldom enough that the scheduler is not kept from printing.
constexpr int kAskEveryMs = 50;

// Names a label by its product's registration number.
QString product_line(const print::JobEnd& end) { return QStringLiteral("登録番号 %1").arg(end.job.product); }

// The ends of one kind, by queue in the order the queues first come.
QList<QList<print::JobEnd>> by_queue(const QList<print::JobEnd>& ends, How how) {
    // groups runs parallel to queues: a queue's index in queues is the index of its group, and a
    // group is only created along with its first end, so none is empty.
    QList<QList<print::JobEnd>> groups;
    QStringList queues;
    for (const print::JobEnd& end : ends) {
        if (end.how != how) continue;
        qsizetype at = queues.indexOf(end.job.queue);
        if (at < 0) {
            at = queues.size();
            queues << end.job.queue;
            groups.append(QList<print::JobEnd>());
        }
        groups[at] << end;
    }
    return groups;
}

// lost must not be empty, since first() gives the queue name; each job's own reason is put in the
// shop's words, an empty reason gets the stock line, and the gathered causes choose the advice at
// the end.
QString lost_block(const QList<print::JobEnd>& lost) {
    QString text = QStringLiteral("プリンター「%1」で次の商品のラベルが印刷されませんでした")
                       .arg(lost.first().job.queue);
    QList<print::SystemCause> causes;
    for (const print::JobEnd& end : lost) {
        text += platform::CR + product_line(end) + QStringLiteral(": ") +
                (end.why.isEmpty() ? QStringLiteral("印刷が中止されました") : render::shop_words(end.why));
        causes << print::system_cause(end.why);
    }
    return text + platform::CR + render::advice_for(causes);
}

QString cancelled_block(const QList<print::JobEnd>& cancelled) {
    QString text = QStringLiteral("プリンター「%1」で次の商品のラベルの印刷が取り消されました")
                       .arg(cancelled.first().job.queue);
    for (const print::JobEnd& end : cancelled) text += platform::CR + product_line(end);
    return text + platform::CR + QStringLiteral("必要なラベルは、もう一度印刷して下さい");
}

QString not_yet_block(const QList<print::JobEnd>& waiting) {
    // The printer's reasons are the same for every job of its queue.
    const QString why = waiting.first().why;
    QString text = QStringLiteral("プリンター「%1」で次の商品のラベルはまだ印刷されていません")
                       .arg(waiting.first().job.queue);
    // The printer's reasons are added only when the queue reported any.
    if (!why.isEmpty()) text += QStringLiteral("（プリンターの状態: %1）").arg(why);
    for (const print::JobEnd& end : waiting) text += platform::CR + product_line(end);
    return text + platform::CR +
           QStringLiteral(
               "プリンターの状態をご確認下さい。プリンターが動き出すと、これらのラベルも印刷されます");
}

QString unknown_block(const QList<print::JobEnd>& unknown) {
    QString text = render::scheduler_silent_words(
        QStringLiteral("プリンター「%1」で次の商品のラベルが印刷されたか分かりません")
            .arg(unknown.first().job.queue));
    for (const print::JobEnd& end : unknown) text += platform::CR + product_line(end);
    return text + platform::CR + QStringLiteral("プリンターから出たラベルをご確認下さい。") +
           render::scheduler_silent_advice();
}

}  // namespace

// Blocks are separated by a blank line; when every end is Printed, no kind matches and the result
// is empty.
QString labels_not_printed_message(const QList<print::JobEnd>& ends) {
    QStringList blocks;
    const std::pair<How, QString (*)(const QList<print::JobEnd>&)> kinds[] = {
        {How::Lost, lost_block},
        {How::Cancelled, cancelled_block},
        {How::NotYet, not_yet_block},
        {How::Unknown, unknown_block},
    };
    for (const auto& [how, block] : kinds)
        for (const QList<print::JobEnd>& group : by_queue(ends, how)) blocks << block(group);
    return blocks.join(QString(2, platform::CR));
}

// Line breaks inside a reason become full-width spaces so each product keeps to one line.
QString left_out_message(const QList<std::pair<QString, QString>>& left_out) {
    QString text = QStringLiteral("次の商品は印刷しませんでした");
    for (const auto& [number, why] : left_out)
        text += platform::CR + QStringLiteral("登録番号 %1: ").arg(number) +
                QString(why).replace(platform::CR, QStringLiteral("　"));
    return text;
}

// For example, 10 ends with 8 printed give the 10-and-8 count line followed by the unprinted
// labels; if all printed, the done line appears only when the dump was not stopped. Products left
// out are appended in every case.
QString dump_end_message(const DumpEnd& end) {
    const auto printed = std::count_if(end.ends.cbegin(), end.ends.cend(),
                                       [](const print::JobEnd& e) { return e.how == How::Printed; });
    QStringList told;
    if (printed < end.ends.size()) {
        told << QStringLiteral("ダンプ印刷で、ラベル %1 枚のうち %2 枚が印刷されました")
                    .arg(end.ends.size())
                    .arg(printed);
        told << labels_not_printed_message(end.ends);
    } else if (!end.stopped) {
        told << kDumpDoneMessage;
    }
    if (!end.left_out.isEmpty()) told << left_out_message(end.left_out);
    return told.join(QString(2, platform::CR));
}

// The total goes in first and the printed count second, matching the order of the placeholders.
QString dump_waiting_text(int printed, int sent) {
    return QStringLiteral("ダンプ印刷の終わりを待っています: ラベル %1 枚のうち %2 枚が印刷されました")
        .arg(sent)
        .arg(printed);
}

// The timer only starts once follow has received jobs.
RunFollower::RunFollower(print::PrinterSession& printer, QWidget* message_parent, print::FollowLimits limits)
    : printer_(printer), parent_(message_parent), limits_(limits) {
    timer_.setInterval(kAskEveryMs);
    connect(&timer_, &QTimer::timeout, this, &RunFollower::ask);
}

// An empty run is ignored, so the timer never polls with nothing to follow.
void RunFollower::follow(QList<print::SentJob> sent) {
    if (sent.isEmpty()) return;
    runs_.emplace_back(std::move(sent), limits_);
    if (!timer_.isActive()) timer_.start();
}

void RunFollower::ask() {
    // A box being shown waits for the shop; the runs wait with it.
    if (telling_) return;
    QStringList told;
    for (auto run = runs_.begin(); run != runs_.end();) {
        // ask returns true while some of the run's jobs are still unsettled.
        if (run->ask(printer_.job_states())) {
            ++run;
            continue;
        }
        const QString text = labels_not_printed_message(run->ends());
        if (!text.isEmpty()) told << text;
        run = runs_.erase(run);
    }
    // Polling stops as soon as no run remains, before any box is shown.
    if (runs_.empty()) timer_.stop();
    if (told.isEmpty()) return;
    // The box can outlive this follower; if it was destroyed while the box was shown, telling_ is
    // not touched.
    const QPointer<RunFollower> alive(this);
    telling_ = true;
    platform::show_ok(parent_, told.join(QString(2, platform::CR)));
    if (alive) telling_ = false;
}

std::optional<QList<print::JobEnd>> RunFollower::finish(
    QList<print::SentJob> sent, const std::function<void(int printed, int sent)>& waiting) {
    // This watch is kept out of runs_, so the timer never reports a dump's jobs on its own.
    print::JobWatch watch(std::move(sent), limits_);
    const QPointer<RunFollower> alive(this);
    while (watch.ask(printer_.job_states())) {
        waiting(watch.printed(), watch.sent());
        QEventLoop pause;
        QTimer::singleShot(kAskEveryMs, &pause, &QEventLoop::quit);
        // Painting and timers continue during the pause, but typing and clicks wait until the dump
        // has ended.
        pause.exec(QEventLoop::ExcludeUserInputEvents);
        // Nothing is returned if this follower was destroyed during the pause.
        if (!alive) return std::nullopt;
    }
    return watch.ends();
}

}  // namespace issue
