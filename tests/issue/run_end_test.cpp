/*
 * Checks the texts the issue code gives when a dump or a label run ends. Each test builds the
 * jobs' ends with `end` and compares the whole text, compared as std::string so that a failure
 * prints readable Japanese. The dump test is a table of cases on one printer, "Q": labels left
 * out, a stop before the end, and lost or printed labels, alone and together. The second test
 * gives each kind of unprinted label once and checks their order and wording.
 */
#include "issue/run_end.h"

#include <gtest/gtest.h>

using How = print::JobEnd::How;

namespace {

// A job on printer "Q" whose number is the product code read as an integer ("0003" gives 3) and
// whose product is the code itself; `why` defaults to empty, and the expected text then shows no
// reason in brackets, as for 0003 below.
print::JobEnd end(const QString& product, How how, const QString& why = {}) {
    return {{QStringLiteral("Q"), product.toInt(), product}, how, why};
}

// The expected tail for the one product left out, 0009 with reason 理由; the cases that have it add
// it after a blank line ("\r\r").
const QString kLeftOut = QStringLiteral("次の商品は印刷しませんでした\r登録番号 0009: 理由");

// The dump's end says it is done only of a dump whose every label printed,
// and a dump that stopped early still tells every label it lost, not only the first.
TEST(DumpEndMessage, DoneOnlyWhenEveryLabelPrintedAndEveryLossTold) {
    const QList<std::pair<QString, QString>> left_out{{QStringLiteral("0009"), QStringLiteral("理由")}};
    const QString lost_two = QStringLiteral(
        "ダンプ印刷で、ラベル 3 枚のうち 1 枚が印刷されました\r\r"
        "プリンター「Q」で次の商品のラベルが印刷されませんでした\r"
        "登録番号 0001: 空き容量が足りません（write error: No space left on device）\r"
        "登録番号 0003: 印刷が中止されました\r"
        "パソコンの空き容量とプリンターの状態をご確認下さい");
    // Three labels, only 0002 printed, which is why the expected first line counts 1 of 3.
    const QList<print::JobEnd> two_lost{end("0001", How::Lost, "write error: No space left on device"),
                                        end("0002", How::Printed), end("0003", How::Lost)};
    // Each dump is built as {products left out, stopped-early flag, the jobs' ends}; `told` is the
    // whole expected text, and an empty one means nothing is told.
    const struct {
        const char* name;
        issue::DumpEnd dump;
        QString told;
    } cases[] = {
        {"all printed",
         {left_out, false, {end("0001", How::Printed)}},
         issue::kDumpDoneMessage + "\r\r" + kLeftOut},
        {"nothing sent", {{}, false, {}}, issue::kDumpDoneMessage},
        {"two lost", {{}, false, two_lost}, lost_two},
        {"stopped early, two lost", {left_out, true, two_lost}, lost_two + "\r\r" + kLeftOut},
        {"stopped early, all printed", {left_out, true, {end("0001", How::Printed)}}, kLeftOut},
        {"stopped early, nothing to tell", {{}, true, {end("0001", How::Printed)}}, ""},
    };
    // The case name is streamed after the check so that a failure says which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(issue::dump_end_message(c.dump).toStdString(), c.told.toStdString()) << c.name;
}

// Each kind of label not printed in its own words and its own advice, lost first.
TEST(LabelsNotPrintedMessage, EachKindInItsOwnWords) {
    // The kinds are given in the reverse of the expected order: the text lists Lost, then
    // Cancelled, NotYet and Unknown, and leaves the printed 0005 out.
    const QString told = issue::labels_not_printed_message(
        {end("0004", How::Unknown), end("0003", How::NotYet, "Out of paper (media-empty-error)"),
         end("0002", How::Cancelled), end("0001", How::Lost, "cannot create: Permission denied"),
         end("0005", How::Printed)});
    EXPECT_EQ(told.toStdString(),
              QStringLiteral(
                  "プリンター「Q」で次の商品のラベルが印刷されませんでした\r"
                  "登録番号 0001: 書き込む権限がありません（cannot create: Permission denied）\r"
                  "ラベルの出力先フォルダーの書き込み権限をご確認下さい\r\r"
                  "プリンター「Q」で次の商品のラベルの印刷が取り消されました\r登録番号 0002\r"
                  "必要なラベルは、もう一度印刷して下さい\r\r"
                  "プリンター「Q」で次の商品のラベルはまだ印刷されていません"
                  "（プリンターの状態: Out of paper (media-empty-error)）\r登録番号 0003\r"
                  "プリンターの状態をご確認下さい。プリンターが動き出すと、これらのラベルも印刷されます\r\r"
                  "印刷システム（CUPS）が応答しないため、プリンター「Q」で次の商品のラベルが印刷されたか"
                  "分かりません\r登録番号 0004\rプリンターから出たラベルをご確認下さい。"
                  "しばらく待ってから、もう一度お試し下さい。続くときはパソコンを再起動して下さい")
                  .toStdString());
    // A run where every label printed gives an empty text, so there is nothing to show.
    EXPECT_TRUE(issue::labels_not_printed_message({end("0001", How::Printed)}).isEmpty());
}

}  // namespace
