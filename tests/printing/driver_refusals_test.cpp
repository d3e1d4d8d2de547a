#include <optional>

#include "label_driver.h"
#include "support/patience.h"
#include "support/scoped_env.h"

// What is not sent, and what the shop is told of it.
namespace {

using namespace label_driver;

// Never a page of a size nobody asked for: with a default paper the program
// cannot read the job is refused and says so; an A4 page goes only to a queue
// whose stock is A4.
TEST_F(LabelDriver, AnUnreadableDefaultPaperSendsNothingAndA4GoesOnlyWhenTheStockIsA4) {
    ASSERT_TRUE(set_user_media(kEpl2, "label-45x65"));
    Printed p = print(kEpl2, render::kFormatPortrait, 1740, 110, "epl2-unread");
    EXPECT_FALSE(p.sent);
    EXPECT_EQ(p.refusal.toStdString(),
              QStringLiteral("プリンター「%1」の用紙の大きさが分からないため、印刷しませんでした"
                             "\r（ユーザー設定の用紙: label-45x65）"
                             "\rプリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい")
                  .arg(kEpl2)
                  .toStdString());
    EXPECT_EQ(jobs_of(kEpl2), p.jobs_before);
    ASSERT_TRUE(set_user_media(kEpl2, {}));

    add_queue("zpl_a4", kZplModel, "A4");
    p = print("zpl_a4", render::kFormatPortrait, 1740, 110, "zpl-a4", false);
    ASSERT_TRUE(p.sent) << p.refusal.toStdString();
    // The ZPL driver sends its page as one graphic: "~DGR:CUPS.GRF,BYTES,BYTES_PER_ROW,".
    QFile zpl(CupsScheduler::shared().output_file("zpl_a4"));
    ASSERT_TRUE(zpl.open(QIODevice::ReadOnly));
    const QList<QByteArray> graphic = zpl.read(64).split(',');
    ASSERT_GE(graphic.size(), 3);
    const int row_bytes = graphic[2].toInt();
    ASSERT_GT(row_bytes, 0);
    EXPECT_EQ(row_bytes * 8, 1680);                   // 210 mm at 203 dpi, in whole bytes
    EXPECT_EQ(graphic[1].toInt() / row_bytes, 2374);  // 297 mm
}

// A size too long for the scheduler to write back leaves the queue a PPD that
// no longer loads: the queue is no PDF queue of no limits, and nothing goes.
TEST_F(LabelDriver, AQueueWhoseDriverFileDoesNotLoadIsRefused) {
    const QString queue = QStringLiteral("epl2_broken_ppd");
    add_queue(queue, kEpl2Model, QStringLiteral("Custom.") + QString(300, u'9') + QStringLiteral("x1mm"));
    const Printed p = print(queue, render::kFormatPortrait, 1740, 110, "epl2-broken-ppd");
    EXPECT_FALSE(p.sent);
    EXPECT_TRUE(first_line(p.refusal).startsWith(
        QStringLiteral("プリンター「%1」のドライバーのファイルが読めないため、印刷しませんでした（")
            .arg(queue)))
        << p.refusal.toStdString();
    EXPECT_EQ(jobs_of(queue), p.jobs_before);
}

// A driver file the system gives no room for is no broken driver: the shop
// reads the system's own words, nothing goes, and no copy of it is left in
// the temporary folder.
TEST_F(LabelDriver, ADriverFileWithNoRoomIsRefusedWithTheSystemsWords) {
    const QString tmp = folder.path("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const Printed p = [&] {
        ScopedEnv in_tmp("TMPDIR", tmp.toStdString());
        return print(kEpl2, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(), "epl2-no-room",
                     true, 4096);
    }();
    EXPECT_FALSE(p.sent);
    EXPECT_EQ(p.refusal.toStdString(),
              QStringLiteral(
                  "プリンター「%1」のドライバーのファイルを受け取れなかったため、印刷しませんでした（%2）"
                  "\rパソコンの空き容量をご確認下さい")
                  .arg(kEpl2, QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_EQ(jobs_of(kEpl2), p.jobs_before);
    EXPECT_TRUE(QDir(tmp).isEmpty()) << QDir(tmp)
                                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                            .join(' ')
                                            .toStdString();
    // With room again the same queue prints.
    EXPECT_TRUE(
        print(kEpl2, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(), "epl2-room").sent);
}

// A label that would come out blank, or whose barcode leaves the page, is not
// sent and the run says why; one whose text merely runs over an edge prints.
TEST_F(LabelDriver, ALabelOffItsPageIsRefusedButTextOverAnEdgePrints) {
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    const struct {
        const QString& format;
        int x, y;
        QString refusal;  // empty: printed
        const char* name;
    } cases[] = {
        // Beside the page: the offsets of a head-wide page moved too far.
        {render::kFormatPortrait, 8000, 60, render::label_off_page_message(), "off-right"},
        {render::kFormatPortrait, 100, 9500, render::label_off_page_message(), "off-bottom"},
        // The first-start offsets of the turned label, made for a 4-inch page.
        {render::kFormatLandscape, 1740, 20, render::barcode_off_page_message(), "turned-first-start"},
        // The text stays on, the bars run off the bottom.
        {render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y() + 400,
         render::barcode_off_page_message(), "bars-off-bottom"},
        {render::kFormatPortrait, kShopPortrait.x() + 1400, kShopPortrait.y(),
         render::barcode_off_page_message(), "bars-off-right"},
        // No barcode: a label half over the right edge prints as it always has.
        {render::kFormat28x38, kShop28x38.x() + 1500, kShop28x38.y(), QString(), "text-over-edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Printed p = print("epl2_45x65", c.format, c.x, c.y, QStringLiteral("epl2-45x65-") + c.name);
        EXPECT_EQ(p.sent, c.refusal.isEmpty());
        EXPECT_EQ(p.refusal.toStdString(), c.refusal.toStdString());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(jobs_of("epl2_45x65"), p.jobs_before);
        } else {
            // Cut at the page's edge (its last whole point short of the 45 mm).
            const QRect ink = ink_bounds(p.label);
            EXPECT_GE(ink.right(), 355);
            EXPECT_GT(ink.left(), 200);
        }
    }
}

// The issuing run shows the refusal itself, not that the scheduler failed.
TEST_F(LabelDriver, TheIssuingRunTellsWhyNothingWasSent) {
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    settings::UserSettings settings;
    settings.printer_name = QStringLiteral("epl2_45x65");
    settings.portrait_offset_x = QStringLiteral("8000");
    settings.portrait_offset_y = QStringLiteral("60");
    ASSERT_TRUE(settings::write_settings(settings));
    auto session = print::make_cups_printer_session();
    render::WindowTargets targets(*session);
    issue::IssueRunner runner(*session, targets, nullptr);
    issue::IssueInputs in;
    in.texts = {"0012", "品名:クッキー", "名称:焼き菓子", "内容量:6個", "10", render::kDateByAddedDays};
    in.copies = QStringLiteral("1");
    in.base.parts = {"2026", "5", "1", "9", "5"};
    store::ProductRecord record;
    record.registration_number = QStringLiteral("0012");
    record.product_name = QStringLiteral("品名:クッキー");
    record.barcode = kCode;
    record.label_format = render::kFormatPortrait;
    record.ruled_lines = QStringLiteral("ooooooooooo");
    const int before = jobs_of("epl2_45x65");
    EXPECT_EQ(runner.issue_labels(in, record), issue::RunOutcome::PrintFailed);
    EXPECT_EQ(boxes.shown, QStringList{render::label_off_page_message()});
    EXPECT_EQ(jobs_of("epl2_45x65"), before);
}

// A page whose image cannot be had because memory ran out is no label printed:
// the run fails with nothing sent, whether the first page is lost or a later
// one. The run goes in a process of its own, held to a little more memory than
// it has once the queue is learned, so nothing else of the suite feels the limit.
TEST_F(LabelDriver, APageLostToMemoryFailsTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory is past any address-space limit";
#endif
    // 4 x 50 inches at 203 dpi: a page image of 33 MB.
    ASSERT_TRUE(set_user_media(kEpl2, QStringLiteral("Custom.4x50in")));
    const struct {
        const char* what;
        int pages;
        int spare_mib;  // 0: no limit
        bool sent;
    } cases[] = {
        {"no limit", 2, 0, true},
        {"no room for the first page", 1, 16, false},
        {"room for one page, not the next", 2, 48, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = jobs_of(kEpl2);
        int code = -1;
        const QString out = run_tool(QStringLiteral(PARUMOKA_LOW_MEMORY_PRINT),
                                     {kEpl2, QString::number(c.pages), QString::number(c.spare_mib)}, &code);
        ASSERT_EQ(code, 0) << out.toStdString();
        const QStringList lines = out.split(u'\n');
        ASSERT_GE(lines.size(), c.sent ? 1 : 2) << out.toStdString();
        EXPECT_EQ(lines[0], c.sent ? QStringLiteral("sent") : QStringLiteral("not sent"));
        if (c.sent) {
            EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(kEpl2));
            continue;
        }
        EXPECT_TRUE(lines[1].startsWith(
            QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（").arg(kEpl2)))
            << out.toStdString();
        EXPECT_EQ(jobs_of(kEpl2), before);
    }
    ASSERT_TRUE(set_user_media(kEpl2, {}));
}

// A program killed while it learns the queue or prints, by either signal a
// shop's desktop sends, leaves nothing in the temporary folder: neither the
// driver's copy nor the job's spool has a name there.
TEST_F(LabelDriver, AProgramKilledWhilePrintingLeavesNothingInTheTemporaryFolder) {
    // A queue of its own: a killed run's job may still come out after the test.
    const QString queue = QStringLiteral("epl2_killed");
    add_queue(queue, kEpl2Model);
    const QString tmp = folder.path("killed-tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    // Qt's own runtime folder would otherwise be made in the temporary folder.
    const QString runtime = folder.path("killed-runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const int signal : {SIGKILL, SIGTERM}) {
        for (const int after_ms : {5, 20, 60, 150, 400}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << after_ms << " ms");
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QStringLiteral(PARUMOKA_LOW_MEMORY_PRINT),
                        {queue, QStringLiteral("40"), QStringLiteral("0")});
            ASSERT_TRUE(child.waitForStarted(kPatienceMs)) << child.errorString().toStdString();
            ::usleep(useconds_t(after_ms) * 1000);
            ::kill(pid_t(child.processId()), signal);
            ASSERT_TRUE(child.waitForFinished(kPatienceMs));
            EXPECT_TRUE(QDir(tmp).isEmpty())
                << QDir(tmp)
                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                       .join(' ')
                       .toStdString();
        }
    }
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), CUPS_JOBID_ALL, 1);
}

// A job whose spool cannot even be made is a failed run, never a success of nothing sent.
TEST_F(LabelDriver, AJobThatCannotBeginFails) {
    const QString queue = QStringLiteral("parumoka_label_203");
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(queue));
    const int before = jobs_of(queue);
    // A file where the temporary folder should be: no spool, even for root.
    folder.write("not-a-folder", "x");
    std::optional<ScopedEnv> in_a_file(std::in_place, "TMPDIR", folder.path("not-a-folder").toStdString());
    render::WindowTargets targets(*session);
    targets.printer_page().fill_box(0, 0, 100, 100);
    const print::JobOutcome sent = session->end_document();
    in_a_file.reset();
    EXPECT_FALSE(sent);
    const QString refusal = sent.refusal ? render::refusal_message(*sent.refusal) : QString();
    EXPECT_TRUE(first_line(refusal).startsWith(
        QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（").arg(queue)))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("（）")));
    EXPECT_EQ(jobs_of(queue), before);
    // The next run starts afresh.
    targets.printer_page().fill_box(0, 0, 100, 100);
    EXPECT_TRUE(session->end_document());
    EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(queue));
}

}  // namespace
