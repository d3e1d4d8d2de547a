/*
 * Tests the wording of the messages shown when a print is refused, when a system error is reported
 * and when the printer driver is missing. refusal_message builds its text from a Refusal's reason,
 * printer name, paper name, user-setting flag, detail text and line number. shop_words and
 * advice_for are checked on their own for the lead phrase and the closing advice.
 * driver_missing_message has one wording for each place it is raised.
 */
#include "render/print_refusals.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "print/print_job.h"

using namespace render;
using Why = print::Refusal::Why;

namespace {

// Every reason as the shop reads it, spelt out: the cause, the paper and whose
// setting it is, the reader's, scheduler's or system's words, and advice
// that follows the cause (no room is the computer's to mend, not the printer's).
TEST(RefusalMessage, EveryReasonInItsOwnWords) {
    // The system's own text for ENOSPC is taken from print::system_words, so the expected messages
    // below do not depend on its wording.
    const QString no_space = print::system_words(ENOSPC);
    // Each Refusal reads as reason, printer, paper, whether the paper is the user's setting,
    // detail, line. An empty paper drops the bracketed paper line, and the flag chooses the
    // user-setting label over the driver label. A nonzero line puts the line number before the
    // detail, and a NotSent with no detail gets a fixed detail of its own.
    const struct {
        print::Refusal refusal;
        QString text;
    } cases[] = {
        {{Why::UnreadablePaper, "Q", "", false, {}, 0},
         "プリンター「Q」の用紙の大きさが分からないため、印刷しませんでした"
         "\rプリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい"},
        {{Why::UnreadablePaper, "Q", "w288h360", false, {}, 0},
         "プリンター「Q」の用紙の大きさが分からないため、印刷しませんでした\r（ドライバーの用紙: w288h360）"
         "\rプリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい"},
        {{Why::PaperOutOfBounds, "Q", "Custom.5x5mm", true, {}, 0},
         "プリンター「Q」の用紙がラベルの用紙の大きさを外れるため、印刷しませんでした"
         "\r（ユーザー設定の用紙: Custom.5x5mm）"
         "\rプリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい"},
        {{Why::PaperNotTaken, "Q", "A4", false, {}, 0},
         "プリンター「Q」のドライバーがその用紙を受け付けないため、印刷しませんでした\r（ドライバーの用紙: "
         "A4）"
         "\rプリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい"},
        {{Why::DriverNotForLabels, "Q", "", false, {}, 0},
         "プリンター「Q」のドライバーの解像度・色・用紙がラベルプリンターのものでないため、印刷しませんでした"
         "\rプリンターのドライバーをご確認下さい"},
        {{Why::UnreadableDriver, "Q", "", false, "Missing value string", 12},
         "プリンター「Q」のドライバーのファイルが読めないため、印刷しませんでした（12行目: Missing value "
         "string）\rプリンターのドライバーをご確認下さい"},
        {{Why::UnavailableDriver, "Q", "", false, "Not Found", 0},
         "プリンター「Q」のドライバーのファイルを受け取れなかったため、印刷しませんでした（Not Found）"
         "\rパソコンの空き容量とプリンターの状態をご確認下さい"},
        {{Why::UnavailableDriver, "Q", "", false, no_space, 0},
         "プリンター「Q」のドライバーのファイルを受け取れなかったため、印刷しませんでした（" + no_space +
             "）\rパソコンの空き容量をご確認下さい"},
        {{Why::NotSent, "Q", "", false, {}, 0},
         "プリンター「Q」へ印刷データを送れませんでした（印刷データが途中で途切れました）"
         "\rプリンターの状態をご確認下さい"},
        {{Why::NotSent, "Q", "", false, "Printer not accepting jobs.", 0},
         "プリンター「Q」へ印刷データを送れませんでした（Printer not accepting jobs.）"
         "\rプリンターの状態をご確認下さい"},
        {{Why::NotSent, "Q", "", false, no_space, 0},
         "プリンター「Q」へ印刷データを送れませんでした（" + no_space +
             "）\rパソコンの空き容量をご確認下さい"},
        // As a scheduler's backends say it, whatever the shop's language.
        {{Why::NotSent, "Q", "", false, "Disk quota exceeded", 0},
         "プリンター「Q」へ印刷データを送れませんでした（Disk quota "
         "exceeded）\rパソコンの空き容量をご確認下さい"},
        {{Why::NotSent, "Q", "", false, "File too large", 0},
         "プリンター「Q」へ印刷データを送れませんでした（File too large）\rパソコンの空き容量をご確認下さい"},
    };
    // The reason's number is printed on failure to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(refusal_message(c.refusal).toStdString(), c.text.toStdString()) << int(c.refusal.why);
}

// The common system causes lead in the shop's words, the system's own after
// them; the advice points where each is put right.
TEST(ShopWords, CommonCausesInTheShopsWordsAndWhereToLook) {
    // Recognised system texts at the end of a message get a lead phrase with the whole original
    // kept in brackets. File too large counts as lack of space, just as No space left on device
    // does.
    EXPECT_EQ(shop_words("write error: No space left on device"),
              "空き容量が足りません（write error: No space left on device）");
    EXPECT_EQ(shop_words("write error: File too large"),
              "空き容量が足りません（write error: File too large）");
    EXPECT_EQ(shop_words("cannot open: Permission denied"),
              "書き込む権限がありません（cannot open: Permission denied）");
    EXPECT_EQ(shop_words("labels-out: No such file or directory"),
              "フォルダーが見つかりません（labels-out: No such file or directory）");
    // Text with no recognised cause comes back unchanged.
    EXPECT_EQ(shop_words("The label printer's head is open"), "The label printer's head is open");
    using C = print::SystemCause;
    // Repeated causes count once, so NoRoom, Other, NoRoom gives the same two-part advice as
    // NoRoom and Other. Two parts are joined by one conjunction, and three get a comma and then
    // the conjunction.
    const std::pair<QList<C>, QString> advice[] = {
        {{C::NoRoom}, "パソコンの空き容量をご確認下さい"},
        {{C::NoRoom, C::Other, C::NoRoom}, "パソコンの空き容量とプリンターの状態をご確認下さい"},
        {{C::NoPermission}, "ラベルの出力先フォルダーの書き込み権限をご確認下さい"},
        {{C::NoSuchFolder}, "ラベルの出力先フォルダーをご確認下さい"},
        {{C::Other}, "プリンターの状態をご確認下さい"},
        {{C::NoRoom, C::NoPermission, C::Other},
         "パソコンの空き容量、ラベルの出力先フォルダーの書き込み権限とプリンターの状態をご確認下さい"},
    };
    // Each cause list must give exactly its advice text.
    for (const auto& [causes, text] : advice) EXPECT_EQ(advice_for(causes), text);
}

// The windows' load and the print run word the notice each their own way.
TEST(DriverMissingMessage, AsTheLoadAndAsThePrintRunSayIt) {
    // The window-load wording points to the general settings screen and starts at the margin.
    EXPECT_EQ(
        driver_missing_message(MissingDriverAt::WindowLoad).toStdString(),
        QStringLiteral("■■■指定されたプリンターのドライバーが見つかりません■■■\r\r"
                       "プリンタードライバーがインストールされていないか、「各種設定」で使用プリンターを指定"
                       "していない可能性があります。\r"
                       "詳しくは、「ぱるもか」の操作説明書をご確認下さいませ。このソフトウェアは、この時点で"
                       "終了します。")
            .toStdString());
    // The print-run wording points to the print settings instead and is indented with full-width
    // spaces.
    EXPECT_EQ(
        driver_missing_message(MissingDriverAt::PrintRun).toStdString(),
        QStringLiteral("　　　　　　　　　　　■■■指定されたプリンターのドライバーが見つかりません■■■\r\r"
                       "プリンタードライバーがインストールされていないか、印刷設定で使用プリンターを指定して"
                       "いない可能性があります。\r"
                       "詳しくは、「ぱるもか」の操作説明書をご確認下さいませ。このソフトウェアは、この時点で"
                       "終了します。")
            .toStdString());
}

}  // namespace
