#include "render/print_refusals.h"

#include <algorithm>

#include "platform/message_text.h"
#include "print/print_job.h"

namespace render {

namespace {

// Whose setting the paper is tells the shop where to put it right: the user's
// own lpoptions, or the queue's driver.
QString paper_refusal(const QString& why, const QString& paper, bool users_own) {
    QString text = why;
    if (!paper.isEmpty())
        text += platform::CR + (users_own ? QStringLiteral("（ユーザー設定の用紙: %1）")
                                          : QStringLiteral("（ドライバーの用紙: %1）"))
                                   .arg(paper);
    return text + platform::CR +
           QStringLiteral("プリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい");
}

// Where to look, by what stopped the job: the computer's free space, the printer, or both.
QString advice(bool no_room, bool other) {
    if (no_room && other) return QStringLiteral("パソコンの空き容量とプリンターの状態をご確認下さい");
    return no_room ? QStringLiteral("パソコンの空き容量をご確認下さい")
                   : QStringLiteral("プリンターの状態をご確認下さい");
}

QString unreadable_paper_message(const QString& queue, const QString& paper, bool users_own) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」の用紙の大きさが分からないため、印刷しませんでした").arg(queue),
        paper, users_own);
}

QString paper_out_of_bounds_message(const QString& queue, const QString& paper, bool users_own) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」の用紙がラベルの用紙の大きさを外れるため、印刷しませんでした")
            .arg(queue),
        paper, users_own);
}

QString paper_not_taken_message(const QString& queue, const QString& paper, bool users_own) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」のドライバーがその用紙を受け付けないため、印刷しませんでした")
            .arg(queue),
        paper, users_own);
}

QString unreadable_driver_message(const QString& queue, int line, const QString& why) {
    return QStringLiteral(
               "プリンター「%1」のドライバーのファイルが読めないため、印刷しませんでした（%2行目: %3）")
               .arg(queue)
               .arg(line)
               .arg(why) +
           platform::CR + QStringLiteral("プリンターのドライバーをご確認下さい");
}

QString unavailable_driver_message(const QString& queue, const QString& why) {
    return QStringLiteral(
               "プリンター「%1」のドライバーのファイルを受け取れなかったため、印刷しませんでした（%2）")
               .arg(queue, why) +
           // The scheduler gives the file through the computer's own folders: both may be at fault,
           // unless the system said there was no room.
           platform::CR + advice(true, !print::says_no_room(why));
}

QString job_not_sent_message(const QString& queue, const QString& why) {
    return QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（%2）").arg(queue, why) +
           platform::CR + advice(print::says_no_room(why), !print::says_no_room(why));
}

QString driver_not_for_labels_message(const QString& queue) {
    return QStringLiteral(
               "プリンター「%1」のドライバーの解像度・色・用紙がラベルプリンターのものでないため、"
               "印刷しませんでした")
               .arg(queue) +
           platform::CR + QStringLiteral("プリンターのドライバーをご確認下さい");
}

}  // namespace

QString refusal_message(const print::Refusal& r) {
    using Why = print::Refusal::Why;
    switch (r.why) {
        case Why::UnreadablePaper:
            return unreadable_paper_message(r.queue, r.paper, r.users_own);
        case Why::PaperOutOfBounds:
            return paper_out_of_bounds_message(r.queue, r.paper, r.users_own);
        case Why::PaperNotTaken:
            return paper_not_taken_message(r.queue, r.paper, r.users_own);
        case Why::DriverNotForLabels:
            return driver_not_for_labels_message(r.queue);
        case Why::UnreadableDriver:
            return unreadable_driver_message(r.queue, r.line, r.detail);
        case Why::UnavailableDriver:
            return unavailable_driver_message(r.queue, r.detail);
        case Why::NotSent:
            break;
    }
    return job_not_sent_message(
        r.queue, r.detail.isEmpty() ? QStringLiteral("印刷データが途中で途切れました") : r.detail);
}

QString lost_labels_message(const QList<print::LostJob>& lost) {
    QString text = QStringLiteral("プリンター「%1」で次の商品のラベルが印刷されませんでした")
                       .arg(lost.isEmpty() ? QString() : lost.first().queue);
    for (const print::LostJob& job : lost)
        text += platform::CR +
                QStringLiteral("登録番号 %1: %2")
                    .arg(job.title, job.why.isEmpty() ? QStringLiteral("印刷が中止されました") : job.why);
    const bool room = std::any_of(lost.cbegin(), lost.cend(),
                                  [](const print::LostJob& j) { return print::says_no_room(j.why); });
    const bool other = std::any_of(lost.cbegin(), lost.cend(),
                                   [](const print::LostJob& j) { return !print::says_no_room(j.why); });
    return text + platform::CR + advice(room, other);
}

QString driver_missing_message(MissingDriverAt at) {
    const bool run = at == MissingDriverAt::PrintRun;
    // The print run words the notice its own way: eleven full-width blanks
    // before the heading, and the settings window named without its brackets.
    return (run ? QString(11, QChar(0x3000)) : QString()) +
           QStringLiteral("■■■指定されたプリンターのドライバーが見つかりません■■■") + platform::CR +
           platform::CR + QStringLiteral("プリンタードライバーがインストールされていないか、") +
           (run ? QStringLiteral("印刷設定") : QStringLiteral("「各種設定」")) +
           QStringLiteral("で使用プリンターを指定していない可能性があります。") + platform::CR +
           QStringLiteral(
               "詳しくは、「ぱるもか」の操作説明書をご確認下さいませ。このソフトウェアは、この時点で"
               "終了します。");
}

QString print_failed_message() {
    return QStringLiteral("印刷データをプリンターへ送れませんでした") + platform::CR +
           QStringLiteral("プリンターの状態をご確認下さい");
}

}  // namespace render
