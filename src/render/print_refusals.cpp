/*
 * Turns the printer layer's refusals and system error texts into the messages the shop sees. Most
 * messages give the cause, a CR, then what to check. advice_for joins the places to check by
 * cause, shop_words leads raw system words with their cause, and refusal_message picks a builder
 * by Refusal::Why.
 */
#include "render/print_refusals.h"

#include <QStringList>

#include "platform/message_text.h"
#include "print/print_job.h"

namespace render {

namespace {

// Whose setting the paper is tells the shop where to put it right: the user's
// own lpoptions, or the queue's driver.
QString paper_refusal(const QString& why, const QString& paper, bool users_own) {
    QString text = why;
    // The paper line appears only when a paper name is known; users_own chooses which owner's
    // wording leads it.
    if (!paper.isEmpty())
        text += platform::CR + (users_own ? QStringLiteral("（ユーザー設定の用紙: %1）")
                                          : QStringLiteral("（ドライバーの用紙: %1）"))
                                   .arg(paper);
    return text + platform::CR +
           QStringLiteral("プリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい");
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

// The driver file's line number and the reason are placed in the heading before the fixed advice.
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
           platform::CR +
           advice_for({print::SystemCause::NoRoom,
                       print::says_no_room(why) ? print::SystemCause::NoRoom : print::SystemCause::Other});
}

QString job_not_sent_message(const QString& queue, const QString& why) {
    return QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（%2）").arg(queue, why) +
           platform::CR + advice_for({print::system_cause(why)});
}

QString driver_not_for_labels_message(const QString& queue) {
    return QStringLiteral(
               "プリンター「%1」のドライバーの解像度・色・用紙がラベルプリンターのものでないため、"
               "印刷しませんでした")
               .arg(queue) +
           platform::CR + QStringLiteral("プリンターのドライバーをご確認下さい");
}

}  // namespace

QString scheduler_silent_words(const QString& not_done) {
    return QStringLiteral("印刷システム（CUPS）が応答しないため、") + not_done;
}

QString scheduler_silent_message(const QString& not_done) {
    return scheduler_silent_words(not_done) + platform::CR + scheduler_silent_advice();
}

QString scheduler_silent_advice() {
    return QStringLiteral("しばらく待ってから、もう一度お試し下さい。続くときはパソコンを再起動して下さい");
}

QString shop_words(const QString& system_words) {
    // Words with no recognised cause come back unchanged.
    switch (print::system_cause(system_words)) {
        case print::SystemCause::NoRoom:
            return QStringLiteral("空き容量が足りません（%1）").arg(system_words);
        case print::SystemCause::NoPermission:
            return QStringLiteral("書き込む権限がありません（%1）").arg(system_words);
        case print::SystemCause::NoSuchFolder:
            return QStringLiteral("フォルダーが見つかりません（%1）").arg(system_words);
        case print::SystemCause::Other:
            break;
    }
    return system_words;
}

QString advice_for(const QList<print::SystemCause>& causes) {
    using print::SystemCause;
    QStringList where;
    // Items go in a fixed order: free space, then the folder (its write permission wins over a
    // missing folder), then printer state.
    if (causes.contains(SystemCause::NoRoom)) where << QStringLiteral("パソコンの空き容量");
    // A folder the account cannot write is put right at the folder, not at the printer.
    if (causes.contains(SystemCause::NoPermission))
        where << QStringLiteral("ラベルの出力先フォルダーの書き込み権限");
    else if (causes.contains(SystemCause::NoSuchFolder))
        where << QStringLiteral("ラベルの出力先フォルダー");
    // An empty list, or one holding Other, still ends with printer state, so the advice is never
    // empty.
    if (causes.contains(SystemCause::Other) || where.isEmpty()) where << QStringLiteral("プリンターの状態");
    // The last item joins with と and earlier ones with 、, so three items read A、BとC.
    QString text = where.takeLast();
    if (!where.isEmpty()) text = where.join(QStringLiteral("、")) + QStringLiteral("と") + text;
    return text + QStringLiteral("をご確認下さい");
}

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
        case Why::NoAnswer:
            return scheduler_silent_message(
                QStringLiteral("プリンター「%1」へ印刷データを送れませんでした").arg(r.queue));
        // NotSent breaks out to the shared tail, where an empty detail is replaced by a stock
        // phrase.
        case Why::NotSent:
            break;
    }
    return job_not_sent_message(
        r.queue, r.detail.isEmpty() ? QStringLiteral("印刷データが途中で途切れました") : r.detail);
}

QString driver_missing_message(MissingDriverAt at) {
    // Only the print run adds the full-width blanks and names the settings window without
    // brackets.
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

QString printer_unusable_at_load_message(const QString& queue, bool scheduler_silent) {
    // A shop told to install a driver would do so in vain while the
    // printing system itself is what does not answer.
    if (!scheduler_silent) return driver_missing_message(MissingDriverAt::WindowLoad);
    // The scheduler notice then gets the same end-of-program sentence that the missing-driver
    // notice carries.
    return scheduler_silent_message(QStringLiteral("プリンター「%1」を使えませんでした").arg(queue)) +
           platform::CR + QStringLiteral("このソフトウェアは、この時点で終了します。");
}

QString print_failed_message() {
    return QStringLiteral("印刷データをプリンターへ送れませんでした") + platform::CR +
           QStringLiteral("プリンターの状態をご確認下さい");
}

}  // namespace render
