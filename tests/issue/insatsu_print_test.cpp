#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "compose/label_run.h"
#include "issue/insatsu.h"
#include "issue_fixture.h"
#include "print/job_factory.h"
#include "render/jan_barcode.h"
#include "render/print_refusals.h"
#include "settings/user_settings.h"
#include "store/product_file.h"
#include "support/cups_scheduler.h"
#include "support/epl2_reader.h"
#include "support/event_wait.h"
#include "support/label_scan.h"
#include "support/labels/recording_targets.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/stopped_scheduler.h"
#include "support/temp_dir.h"

// Labels issued from the window through a scheduler of the test's own, on the
// head-wide queue that ./scripts/run provides, with the offsets of a first start.
namespace {

const QString kQueue = QStringLiteral("parumoka_head");
const QString kRaster = QStringLiteral("raster_203");
// CUPS' EPL2 label driver, its jobs written by a backend that checks its writes, or failed by one.
const QString kChecked = QStringLiteral("epl2_checked");
const QString kFailing = QStringLiteral("epl2_fails");

// The failing queue's backend fails only after this many seconds, as a real
// printer's does, while it lasts; the tests after it find it failing at once.
struct SlowFailure {
    explicit SlowFailure(int seconds) : path(CupsScheduler::shared().output_file(kFailing) + ".delay") {
        QFile delay(path);
        ok = delay.open(QIODevice::WriteOnly) && delay.write(QByteArray::number(seconds)) > 0;
    }
    ~SlowFailure() { QFile::remove(path); }
    SlowFailure(const SlowFailure&) = delete;
    SlowFailure& operator=(const SlowFailure&) = delete;
    QString path;
    bool ok = false;
};
const QString kEpl2Driver = QStringLiteral("drv:///sample.drv/zebraep2.ppd");

// Runs a shop's command on the test's scheduler; its exit code.
int scheduler_tool(const QString& tool, const QStringList& args) {
    int code = -1;
    run_tool(tool, QStringList{"-h", CupsScheduler::shared().server()} + args, &code);
    return code;
}

// The queue's jobs newer than `after`, by title, as the scheduler last had them.
QHash<QString, ipp_jstate_t> job_states(const QString& queue, int after) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QHash<QString, ipp_jstate_t> out;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id > after) out.insert(QString::fromUtf8(jobs[i].title), jobs[i].state);
    cupsFreeJobs(n, jobs);
    return out;
}

// The processes this test binary started that are still there, its own
// scheduler's aside, each as "pid command".
QStringList own_children() {
    QStringList found;
    const QString me = QString::number(::getpid());
    const QString scheduler = QString::number(CupsScheduler::shared().pid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == scheduler) continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (command) state ppid ...": the command may hold blanks and brackets.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype after = line.lastIndexOf(')');
        const QStringList rest = line.mid(after + 2).split(' ');
        if (after > 0 && rest.size() > 1 && rest[1] == me) found << pid + ' ' + line.left(after + 1);
    }
    return found;
}

// Every file of the working folder by name, with its bytes.
QHash<QString, QByteArray> folder_files(const WorkingFolder& folder) {
    QHash<QString, QByteArray> files;
    for (const QFileInfo& f : QDir(folder.path(".")).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(f.filePath());
        files.insert(f.fileName(),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return files;
}

// The label is wholly on its page when no ink touches the page's edges.
bool ink_inside(const QString& png, QString* why) {
    const QImage page = QImage(png).convertToFormat(QImage::Format_Grayscale8);
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (row[x] >= 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    *why = QStringLiteral("%1x%2 page, ink %3,%4 to %5,%6")
               .arg(page.width())
               .arg(page.height())
               .arg(left)
               .arg(top)
               .arg(right)
               .arg(bottom);
    return right >= 0 && left > 0 && top > 0 && right < page.width() - 1 && bottom < page.height() - 1;
}

// Whether the turned composer is built in: until it is, a "65×45(ヨコ)" job draws nothing.
bool landscape_composer_present() {
    auto printers = print::FakePrinters::create();
    auto session = printers->make_session();
    RecordingTargets targets;
    render::LabelJob job;
    job.label_fields[render::slot::label_format] = render::kFormatLandscape;
    job.label_fields[render::slot::product_name] = QStringLiteral("x");
    render::LabelRun run{job, *session, targets};
    compose::run_label_job(run);
    return !targets.ops.empty();
}

class IssuedLabel : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.start()) << cups.error().toStdString();
        ASSERT_TRUE(cups.add_queue_from(kQueue, "parumoka-label-head.ppd")) << cups.error().toStdString();
        ASSERT_TRUE(cups.add_raster_queue(kRaster, "203")) << cups.error().toStdString();
        for (const auto& [queue, backend] : {std::pair{kChecked, CupsScheduler::kCheckedFiles},
                                             std::pair{kFailing, CupsScheduler::kFailingBackend}}) {
            ASSERT_TRUE(cups.add_backend_queue(queue, backend, kEpl2Driver)) << cups.error().toStdString();
            ASSERT_TRUE(cups.set_queue_options(queue, {"PageSize=Custom.45x65mm"}))
                << cups.error().toStdString();
        }
    }

    void SetUp() override {
        ASSERT_TRUE(scan_tools_present());
        settings::UserSettings s = settings::UserSettings::defaults();
        s.printer_name = kQueue;
        s.storage_place = settings::kStorageDisk;
        s.collate_copies = settings::kCollateOn;  // three copies, three pages of our own
        ASSERT_TRUE(settings::write_settings(s));
        auto upright = issue_product("0001", "品名:クッキー");
        upright.barcode = "4901234567894";
        auto small = issue_product("0002", "品名:紅茶", "28×38");
        auto turned = issue_product("0003", "品名:せんべい", "65×45(ヨコ)");
        turned.barcode = "4569951116179";
        auto continued = issue_product("0004", "品名:パイ");
        continued.ingredients = QStringLiteral("原材料名:小麦粉、バター?砂糖、食塩");
        write_products(folder, {upright, small, turned, continued});
        window = new issue::insatsu;
        window->show();
    }
    void TearDown() override { delete window.data(); }

    // The window again, printing on the raster queue's 45 x 65 mm stock with
    // offsets for pages of the label's own size.
    void use_raster_queue(const QString& collate_copies) { use_queue(kRaster, collate_copies); }
    void use_queue(const QString& queue, const QString& collate_copies, QSizeF stock = QSizeF(45, 65)) {
        delete window.data();
        settings::UserSettings s = settings::read_settings().values;
        s.printer_name = queue;
        s.collate_copies = collate_copies;
        s.portrait_offset_x = "60";
        s.portrait_offset_y = "60";
        s.landscape_offset_x = "60";     // down the turned page
        s.landscape_offset_y = "-2810";  // across it, after the composer's 2870
        {
            auto session = print::make_cups_printer_session();
            ASSERT_TRUE(session->select_printer(queue));
            const print::PaperCatalog papers = session->papers();
            for (const auto& paper : papers.entries())
                if (std::abs(paper.size_mm.width() - stock.width()) < 0.01 &&
                    std::abs(paper.size_mm.height() - stock.height()) < 0.01)
                    s.paper_number = QStringLiteral("%1").arg(paper.number, 4, 10, QChar(u'0'));
        }
        ASSERT_TRUE(settings::write_settings(s));
        window = new issue::insatsu;
        window->show();
    }

    // Issues `copies` labels of the product and gives back the pages as PNGs.
    void issue_run(const QString& number, const QString& copies) {
        window->Text1->setText(number);
        window->load_product_for_issue();
        window->Text4->setText(copies);
        EXPECT_EQ(window->issue_labels(), issue::RunOutcome::Done) << boxes.shown.join('|').toStdString();
    }

    QStringList issue(const QString& number, const QString& copies, const QString& name) {
        issue_run(number, copies);
        const auto pdf = CupsScheduler::shared().wait_for_job_pdf(kQueue);
        if (!pdf) {
            ADD_FAILURE() << "no job came out for " << number.toStdString();
            return {};
        }
        const QString kept = test_output_dir() + "/" + name + ".pdf";
        QFile::remove(kept);
        QFile::copy(*pdf, kept);
        // Twice the head's resolution: a PDF page keeps its coordinates to a few
        // decimals only, so at exactly 203 dpi a bar edge far from the page's corner
        // can fall either side of a pixel. Whole dots are the raster queue's test.
        return rasterise_pdf(*pdf, 406, test_output_dir(), name);
    }

    void expect_whole_labels(const QStringList& pages, const QString& barcode) {
        for (const QString& png : pages) {
            QString why;
            EXPECT_TRUE(ink_inside(png, &why)) << png.toStdString() << ": " << why.toStdString();
            if (!barcode.isEmpty()) {
                EXPECT_EQ(scan_barcode(png), barcode) << png.toStdString();
            }
        }
    }

    // 3 upright copies, 1 small label and 1 turned label, each wholly on its
    // page(s) with its bars readable; `pages` issues and gives back the pages.
    using Pages =
        std::function<QStringList(const QString& number, const QString& copies, const QString& name)>;
    void expect_every_format(const Pages& pages, const QString& prefix) {
        const QStringList upright = pages("1", "3", prefix + "upright");
        ASSERT_EQ(upright.size(), 3);
        expect_whole_labels(upright, "4901234567894");
        const QStringList small = pages("2", "1", prefix + "small");
        ASSERT_EQ(small.size(), 1);
        expect_whole_labels(small, QString());
        if (!landscape_composer_present()) GTEST_SKIP() << "no turned composer in this build";
        const QStringList turned = pages("3", "1", prefix + "turned");
        ASSERT_EQ(turned.size(), 1);
        expect_whole_labels(turned, "4569951116179");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('|').toStdString();
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    QPointer<issue::insatsu> window;
};

// What the head gets, dot for dot, from a queue whose pages are the label's
// own size, with offsets for such pages.
TEST_F(IssuedLabel, RasterQueueGetsEveryCopyWithReadableBars) {
    use_raster_queue(settings::kCollateOn);
    auto raster_pages = [&](const QString& number, const QString& copies, const QString& name) {
        issue_run(number, copies);
        const auto out = CupsScheduler::shared().wait_for_job_output(kRaster);
        if (!out) {
            ADD_FAILURE() << "no raster came out for " << number.toStdString();
            return QStringList();
        }
        return raster_to_png(*out, test_output_dir(), name);
    };
    expect_every_format(raster_pages, "raster-");
}

// In the default copies mode the printer makes the copies: a shop asking for
// three labels must get three, and a label with a continuation comes out
// label, continuation, label, continuation, so each pair can be stuck on together.
TEST_F(IssuedLabel, ThePrinterMakesTheCopiesAskedForInTheDefaultMode) {
    use_raster_queue(settings::kCollateOff);
    auto printed = [&](const QString& number, const QString& copies) {
        issue_run(number, copies);
        const auto out = CupsScheduler::shared().wait_for_job_output(kRaster);
        if (!out) {
            ADD_FAILURE() << "no raster came out for " << number.toStdString();
            return QList<RasterPage>();
        }
        return read_raster(*out);
    };
    for (int copies : {1, 2, 3}) EXPECT_EQ(printed("1", QString::number(copies)).size(), copies) << copies;

    const QList<RasterPage> pages = printed("4", "2");
    ASSERT_EQ(pages.size(), 4);
    EXPECT_NE(pages[0].image, pages[1].image);
    EXPECT_EQ(pages[2].image, pages[0].image);
    EXPECT_EQ(pages[3].image, pages[1].image);
}

TEST_F(IssuedLabel, EachFormatLandsWholeOnTheHeadWidePage) {
    expect_every_format(
        [this](const QString& n, const QString& c, const QString& name) { return issue(n, c, name); },
        QString());
}

// A PDF queue's filters scale or centre a page unless told not to, and make
// copies as the job says: the dots of a label stay only where they were drawn.
TEST_F(IssuedLabel, APdfJobAsksForItsCopiesCollatedAndUnscaled) {
    use_queue(kQueue, settings::kCollateOff);
    issue_run("4", "2");
    CupsScheduler& cups = CupsScheduler::shared();
    ASSERT_TRUE(cups.wait_for_job_pdf(kQueue));
    const QHash<QString, QString> job = cups.last_job_attributes(kQueue);
    EXPECT_EQ(job.value("copies"), "2");
    EXPECT_EQ(job.value("Collate"), "true");
    EXPECT_EQ(job.value("print-scaling"), "none");
}

// Every job is titled with its product's number, so a shop's queue lists what
// it prints and the session queue names its file by it, on either way out.
// A PDF job asks for its page at the medium's bottom-left corner, where a
// rasterising queue counts its rows from (the test queues pass the PDF on as
// it is, so only the job's options show it).
TEST_F(IssuedLabel, EveryJobIsTitledWithItsProductAndAPdfPlacedBottomLeft) {
    CupsScheduler& cups = CupsScheduler::shared();
    for (const QString& queue : {kQueue, kRaster}) {
        use_queue(queue, settings::kCollateOn);
        issue_run("2", "1");
        ASSERT_TRUE(cups.wait_for_job_output(queue)) << queue.toStdString();
        const QHash<QString, QString> job = cups.last_job_attributes(queue);
        EXPECT_EQ(job.value("job-name"), "0002") << queue.toStdString();
        if (queue == kQueue) {
            EXPECT_EQ(job.value("position"), "bottom-left");
        }
    }
}

// A queue that takes no jobs: the run says so and nothing counts as printed.
TEST_F(IssuedLabel, RefusedJobIsTold) {
    const QString server = CupsScheduler::shared().server();
    int code = -1;
    run_tool("/usr/sbin/cupsreject", {"-h", server, kQueue}, &code);
    ASSERT_EQ(code, 0);
    window->Text1->setText("1");
    window->load_product_for_issue();
    window->Text4->setText("1");
    EXPECT_EQ(window->issue_labels(), issue::RunOutcome::PrintFailed);
    // The queue is named, and so is the scheduler's reason.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith(
        QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（").arg(kQueue)))
        << boxes.shown[0].toStdString();
    EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("not accepting jobs")))
        << boxes.shown[0].toStdString();
    run_tool("/usr/sbin/cupsaccept", {"-h", server, kQueue}, &code);
    EXPECT_EQ(code, 0);
}

// The disk under the labels fills: the scheduler takes every job and its
// backend cannot write some of them. Those are told, by product and in the
// shop's words with the system's after them, by 印刷 once the queue has given
// them up and by the dump; the dump's end opens with how many printed and the
// labels that landed are not among the lost.
TEST_F(IssuedLabel, ALabelRunIntoAFullDiskIsToldAsNotPrinted) {
    CupsScheduler& cups = CupsScheduler::shared();
    use_queue(kChecked, settings::kCollateOn);
    // What each product's job weighs as the printer gets it.
    QHash<QString, qint64> bytes;
    for (const QString n : {"1", "2", "3", "4"}) {
        issue_run(n, "1");
        const auto out = cups.wait_for_job_output(kChecked);
        ASSERT_TRUE(out) << n.toStdString();
        bytes.insert(store::four_digits(n.toInt()), QFileInfo(*out).size());
    }
    ASSERT_TRUE(wait_for_event([&] { return !window->follower().following(); })) << "the runs still followed";
    ASSERT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('|').toStdString();
    ASSERT_LT(bytes["0002"], bytes["0001"]);
    // Room for the small label, not for the upright one.
    const qint64 room = (bytes["0002"] + bytes["0001"]) / 2;
    ASSERT_TRUE(cups.limit_output(kChecked, room));
    const QString words = QStringLiteral("空き容量が足りません（write error: ") +
                          QString::fromLocal8Bit(std::strerror(EFBIG)) + QStringLiteral("）");
    const QString heading =
        QStringLiteral("プリンター「%1」で次の商品のラベルが印刷されませんでした").arg(kChecked);
    const QString advice = QStringLiteral("パソコンの空き容量をご確認下さい");

    window->Text1->setText("1");
    window->load_product_for_issue();
    window->Text4->setText("1");
    EXPECT_EQ(window->issue_labels(), issue::RunOutcome::Done);
    ASSERT_TRUE(wait_for_event([&] { return !boxes.shown.isEmpty(); })) << "no box for the lost label";
    EXPECT_EQ(boxes.shown, QStringList{heading + "\r登録番号 0001: " + words + "\r" + advice});

    boxes.shown.clear();
    const int before = CupsScheduler::newest_job(kChecked);
    window->Command5->show();
    window->Command5->click();
    QString lost;
    int printed = 0;
    for (const QString n : {"0001", "0002", "0003", "0004"}) {
        if (bytes[n] > room)
            lost += "\r登録番号 " + n + ": " + words;
        else
            ++printed;
    }
    EXPECT_EQ(
        boxes.shown,
        QStringList{QStringLiteral("ダンプ印刷で、ラベル 4 枚のうち %1 枚が印刷されました").arg(printed) +
                    "\r\r" + heading + lost + "\r" + advice});
    const QHash<QString, ipp_jstate_t> states = job_states(kChecked, before);
    EXPECT_EQ(states.value("0002"), IPP_JSTATE_COMPLETED);
    EXPECT_EQ(states.value("0001"), IPP_JSTATE_ABORTED);
    EXPECT_TRUE(cups.limit_output(kChecked, -1));
}

// A dump of many into a disk with no room at all tells every label, the last
// one too, and never that it is done.
TEST_F(IssuedLabel, ADumpOfManyIntoAFullDiskTellsEveryLabel) {
    CupsScheduler& cups = CupsScheduler::shared();
    QList<store::ProductRecord> products;
    constexpr int kProducts = 50;
    for (int n = 1; n <= kProducts; ++n)
        products << issue_product(store::four_digits(n), QStringLiteral("品名:品%1").arg(n), "28×38");
    write_products(folder, products);
    use_queue(kChecked, settings::kCollateOn);
    ASSERT_TRUE(cups.limit_output(kChecked, 0));
    QStringList progress;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window->dump_progress->isVisible()) progress << window->dump_progress->text();
    });
    watch.start(0);
    window->Command5->show();
    window->Command5->click();
    watch.stop();
    EXPECT_TRUE(cups.limit_output(kChecked, -1));
    ASSERT_EQ(boxes.shown.size(), 1) << boxes.shown.join('|').toStdString();
    const QString& told = boxes.shown[0];
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("ダンプ印刷で、ラベル %1 枚のうち 0 枚が印刷されました").arg(kProducts)))
        << told.toStdString();
    EXPECT_FALSE(told.contains(issue::kDumpDoneMessage));
    for (int n = 1; n <= kProducts; ++n)
        EXPECT_TRUE(
            told.contains(QStringLiteral("\r登録番号 %1: 空き容量が足りません").arg(store::four_digits(n))))
            << n;
    // The window painted on while the queue worked, saying what it waited for.
    EXPECT_TRUE(std::any_of(progress.cbegin(), progress.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("ダンプ印刷の終わりを待っています"));
    })) << progress.join('|').toStdString();
}

// 印刷 gives the window back at once on a printer that fails only after
// seconds, and the loss is told, with the backend's own reason, once known.
TEST_F(IssuedLabel, AJobItsBackendFailsLaterIsToldAfterThePrintReturned) {
    use_queue(kFailing, settings::kCollateOn);
    const SlowFailure slow(3);
    ASSERT_TRUE(slow.ok);
    window->Text1->setText("2");
    window->load_product_for_issue();
    window->Text4->setText("1");
    EXPECT_EQ(window->issue_labels(), issue::RunOutcome::Done);
    // The job is still on the printer when 印刷 has returned.
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(window->follower().following());
    EXPECT_TRUE(window->Command1->isEnabled());
    ASSERT_TRUE(wait_for_event([&] { return !boxes.shown.isEmpty(); })) << "no box for the failed job";
    EXPECT_EQ(
        boxes.shown,
        QStringList{QStringLiteral("プリンター「%1」で次の商品のラベルが印刷されませんでした").arg(kFailing) +
                    "\r登録番号 0002: " + CupsScheduler::kFailingBackendSays +
                    "\rプリンターの状態をご確認下さい"});
}

// A printer the queue has stopped keeps its job: told as not yet printed with
// the printer's reasons, never as lost; the job prints once it goes on.
// A job the shop cancels is told as cancelled.
TEST_F(IssuedLabel, AStoppedPrinterIsToldAsWaitingAndACancelledJobAsCancelled) {
    use_queue(kChecked, settings::kCollateOn);
    ASSERT_EQ(scheduler_tool("/usr/sbin/cupsdisable", {"-r", "out of labels", kChecked}), 0);
    const int before = CupsScheduler::newest_job(kChecked);
    issue_run("2", "1");
    ASSERT_TRUE(wait_for_event([&] { return !boxes.shown.isEmpty(); })) << "no box for the stopped printer";
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith(
        QStringLiteral(
            "プリンター「%1」で次の商品のラベルはまだ印刷されていません（プリンターの状態: out of labels")
            .arg(kChecked)))
        << boxes.shown[0].toStdString();
    EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("\r登録番号 0002\r"))) << boxes.shown[0].toStdString();
    EXPECT_FALSE(boxes.shown[0].contains(QStringLiteral("印刷されませんでした")));
    ASSERT_EQ(scheduler_tool("/usr/sbin/cupsenable", {kChecked}), 0);
    EXPECT_TRUE(wait_for_event([&] {
        return job_states(kChecked, before).value("0002") == IPP_JSTATE_COMPLETED;
    })) << "the waiting job did not print";

    boxes.shown.clear();
    ASSERT_EQ(scheduler_tool("/usr/sbin/cupsdisable", {kChecked}), 0);
    issue_run("1", "1");
    ASSERT_EQ(scheduler_tool("/usr/bin/cancel", {QString::number(CupsScheduler::newest_job(kChecked))}), 0);
    ASSERT_EQ(scheduler_tool("/usr/sbin/cupsenable", {kChecked}), 0);
    ASSERT_TRUE(wait_for_event([&] { return !boxes.shown.isEmpty(); })) << "no box for the cancelled job";
    EXPECT_EQ(boxes.shown,
              QStringList{
                  QStringLiteral("プリンター「%1」で次の商品のラベルの印刷が取り消されました").arg(kChecked) +
                  "\r登録番号 0001\r必要なラベルは、もう一度印刷して下さい"});
}

// Closing the window while its runs' jobs are followed, after a run alone
// or while a dump's end waits for the queue: the shop's files are as they
// were, no process of the program's is left, and the queue prints the labels
// once the printer goes on.
TEST_F(IssuedLabel, ClosingTheWindowWhileItsJobsAreFollowedLosesNothingAndLeavesNoProcess) {
    use_queue(kChecked, settings::kCollateOn);
    const QHash<QString, QByteArray> files = folder_files(folder);
    ASSERT_EQ(scheduler_tool("/usr/sbin/cupsdisable", {"-r", "out of labels", kChecked}), 0);
    const int before = CupsScheduler::newest_job(kChecked);
    // As the program's event loop deletes a closed window.
    const auto close_window = [this] {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    issue_run("2", "1");
    ASSERT_TRUE(window->follower().following());
    close_window();
    ASSERT_TRUE(window.isNull());

    use_queue(kChecked, settings::kCollateOn);
    bool closed_waiting = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (window && window->isVisible() &&
            window->dump_progress->text().startsWith(QStringLiteral("ダンプ印刷の終わりを待っています"))) {
            closed_waiting = true;
            window->close();
        }
    });
    closer.start(0);
    window->Command5->show();
    window->Command5->click();
    closer.stop();
    EXPECT_TRUE(closed_waiting) << "the dump's end did not wait for the stopped printer";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());

    const QStringList left = own_children();
    EXPECT_TRUE(left.isEmpty()) << "processes left: " << left.join(", ").toStdString();
    EXPECT_EQ(folder_files(folder), files);
    ASSERT_EQ(scheduler_tool("/usr/sbin/cupsenable", {kChecked}), 0);
    const QHash<QString, ipp_jstate_t> printed = {{"0001", IPP_JSTATE_COMPLETED},
                                                  {"0002", IPP_JSTATE_COMPLETED},
                                                  {"0003", IPP_JSTATE_COMPLETED},
                                                  {"0004", IPP_JSTATE_COMPLETED}};
    EXPECT_TRUE(wait_for_event([&] { return job_states(kChecked, before) == printed; }))
        << "the followed jobs did not print";
}

// A scheduler that stops answering holds neither 印刷 nor the following of a
// job sent before: each is told within its time limit, never as printed.
TEST_F(IssuedLabel, AStoppedSchedulerIsToldNotWaitedFor) {
    use_queue(kFailing, settings::kCollateOn);
    const SlowFailure slow(3);
    ASSERT_TRUE(slow.ok);
    issue_run("2", "1");
    {
        const StoppedScheduler stopped;
        ASSERT_TRUE(stopped.ok);
        ASSERT_TRUE(wait_for_event([&] { return !boxes.shown.isEmpty(); }))
            << "no box for the unanswered job";
        EXPECT_EQ(boxes.shown,
                  QStringList{QStringLiteral("印刷システム（CUPS）が応答しないため、プリンター「%1」で"
                                             "次の商品のラベルが印刷されたか分かりません")
                                  .arg(kFailing) +
                              "\r登録番号 0002\rプリンターから出たラベルをご確認下さい。" +
                              render::scheduler_silent_advice()});
        boxes.shown.clear();
        window->Text1->setText("1");
        window->load_product_for_issue();
        window->Text4->setText("1");
        EXPECT_EQ(window->issue_labels(), issue::RunOutcome::PrintFailed);
        EXPECT_EQ(boxes.shown,
                  QStringList{QStringLiteral("印刷システム（CUPS）が応答しないため、プリンター「%1」"
                                             "へ印刷データを送れませんでした")
                                  .arg(kFailing) +
                              "\r" + render::scheduler_silent_advice()});
    }
    EXPECT_TRUE(window->Command1->isEnabled());
}

}  // namespace

namespace {

// The symbol's bars on a printed label: ink that stands at least `tall` dots
// high and no wider than `narrow`, which is each bar alone, a solid box, when
// nothing else touches it. A digit or a caption joined to a bar makes it no box.
struct BarsFound {
    int boxes = 0;
    int joined = 0;
    QList<QRect> bars;
    // Every other ink, each joined piece as its own image of its bounds (dark
    // where it is), placed at its bounds on the label.
    QList<std::pair<QRect, QImage>> others;
};
BarsFound bars_of(const QImage& label, int tall, int narrow) {
    const QImage page = label.convertToFormat(QImage::Format_Grayscale8);
    QList<bool> seen(page.width() * page.height(), false);
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < page.width() && y < page.height() && page.constScanLine(y)[x] < 128;
    };
    BarsFound found;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!dark(x, y) || seen[y * page.width() + x]) continue;
            QList<QPoint> todo{{x, y}};
            seen[y * page.width() + x] = true;
            QRect bounds;
            int dots = 0;
            QList<QPoint> ink;
            while (!todo.isEmpty()) {
                const QPoint p = todo.takeLast();
                bounds |= QRect(p, QSize(1, 1));
                ++dots;
                ink.append(p);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q(p.x() + dx, p.y() + dy);
                        if (!dark(q.x(), q.y()) || seen[q.y() * page.width() + q.x()]) continue;
                        seen[q.y() * page.width() + q.x()] = true;
                        todo.append(q);
                    }
            }
            if (bounds.height() < tall || bounds.width() > narrow) {
                QImage piece(bounds.size(), QImage::Format_Grayscale8);
                piece.fill(0);
                for (const QPoint& p : ink) piece.scanLine(p.y() - bounds.top())[p.x() - bounds.left()] = 255;
                found.others.append({bounds, piece});
                continue;
            }
            found.bars.append(bounds);
            if (dots == bounds.width() * bounds.height())
                ++found.boxes;
            else
                ++found.joined;
        }
    return found;
}

// The light regions a piece closes in: what the light around it cannot reach.
int holes_in(const QImage& piece) {
    const int w = piece.width() + 2, h = piece.height() + 2;
    QList<int> mark(w * h, 0);  // 1 ink, 2 reached
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x) mark[(y + 1) * w + x + 1] = piece.constScanLine(y)[x] != 0;
    int regions = 0;
    for (int start = 0; start < w * h; ++start) {
        if (mark[start] != 0) continue;
        ++regions;
        QList<int> todo{start};
        mark[start] = 2;
        while (!todo.isEmpty()) {
            const int at = todo.takeLast();
            for (const int next : {at - 1, at + 1, at - w, at + w}) {
                if (next < 0 || next >= w * h || std::abs(next % w - at % w) > 1 || mark[next] != 0) continue;
                mark[next] = 2;
                todo.append(next);
            }
        }
    }
    return regions - 1;  // the first is the light all around
}

int holes_of_digit(QChar digit) { return digit == u'8' ? 2 : QStringLiteral("069").contains(digit) ? 1 : 0; }

int bars_in(const QString& code) {
    const QString modules = render::module_string(code);
    int bars = 0;
    for (int m = 0; m < modules.size(); ++m) bars += modules[m] == u'1' && (m == 0 || modules[m - 1] == u'0');
    return bars;
}

}  // namespace

// Every format with a JAN-13 and a JAN-8 beside a captioned mark and alone,
// issued through the window with the same offsets on heads whose whole dots
// put the printed module far from the layout's 14 twips (or, at 160 dpi, run a
// rounded symbol off its room), and through CUPS' EPL2 label driver: every
// label is printed, every code reads back exactly, and every bar stands alone,
// no digit or caption joined to it.
TEST_F(IssuedLabel, EveryHeadPrintsEveryCodeClearOfItsText) {
    struct Head {
        QString queue;
        QString raster;  // "" for the EPL2 driver
        int dpi;
    };
    const Head heads[] = {{"heads_133", "133", 133}, {"heads_150", "150", 150}, {"heads_160", "160", 160},
                          {"heads_180", "180", 180}, {"heads_240", "240", 240}, {"heads_360", "360", 360},
                          {"heads_epl2", "", 203}};
    CupsScheduler& cups = CupsScheduler::shared();
    for (const Head& h : heads)
        ASSERT_TRUE(h.raster.isEmpty() ? cups.add_driver_queue(h.queue, "drv:///sample.drv/zebraep2.ppd")
                                       : cups.add_raster_queue(h.queue, h.raster))
            << cups.error().toStdString();
    QList<store::ProductRecord> products;
    const QStringList codes = {"4901234567894", "49123456", "4569951116179", "45678905"};
    for (int i = 0; i < codes.size(); ++i) {
        auto p = issue_product(QStringLiteral("%1").arg(i + 1, 4, 10, QChar(u'0')),
                               QStringLiteral("品名:クッキー"),
                               i < 2 ? QStringLiteral("65×45(タテ)") : QStringLiteral("65×45(ヨコ)"));
        p.barcode = codes[i];
        p.recycle_mark = i % 2 == 0 ? QStringLiteral("プラ") : QStringLiteral("なし");
        p.recycle_caption1 = i % 2 == 0 ? QStringLiteral("容器") : QString();
        products << p;
    }
    write_products(folder, products);
    for (const Head& h : heads) {
        use_queue(h.queue, settings::kCollateOn, h.raster.isEmpty() ? QSizeF(57.15, 101.6) : QSizeF(45, 65));
        for (int i = 0; i < codes.size(); ++i) {
            const std::string name = (h.queue + "-" + codes[i]).toStdString();
            issue_run(QString::number(i + 1), "1");
            const auto out = cups.wait_for_job_output(h.queue);
            ASSERT_TRUE(out) << name;
            const QStringList pages =
                h.raster.isEmpty() ? epl2_to_png(*out, test_output_dir(), QString::fromStdString(name),
                                                 static_cast<int>(101.6 * h.dpi / 25.4 + 0.5))
                                   : raster_to_png(*out, test_output_dir(), QString::fromStdString(name));
            ASSERT_EQ(pages.size(), 1) << name;
            EXPECT_EQ(scan_barcode(pages[0]), codes[i]) << name;
            // The plain bars are 350 twips long; a bar is at most four modules of up to four dots.
            const BarsFound bars = bars_of(QImage(pages[0]), 300 * h.dpi / 1440, 4 * 4 + 2);
            EXPECT_EQ(bars.joined, 0) << name;
            EXPECT_EQ(bars.boxes, bars_in(codes[i])) << name;
            // A symbol of one-dot modules gets digits drawn in whole dots: found
            // in the band beyond the plain bars' ends (either way, as the label
            // is turned) and along the symbol, each digit its own piece, 9 dots
            // long, the holes of 0, 6, 8 and 9 open, two dots or more clear of
            // every bar. Coarser modules get the font's digits, which the
            // reading tests hold.
            if (bars.bars.isEmpty()) continue;
            QRect symbol;
            int narrowest = std::numeric_limits<int>::max();
            QHash<int, int> tops, bottoms;
            for (const QRect& b : bars.bars) {
                symbol |= b;
                narrowest = std::min(narrowest, b.width());
                ++tops[b.top()], ++bottoms[b.bottom()];
            }
            if (h.raster.isEmpty() || narrowest != 1) continue;
            const auto most = [](const QHash<int, int>& counts) {
                int best = 0, seen = -1;
                for (auto it = counts.begin(); it != counts.end(); ++it)
                    if (it.value() > seen) best = it.key(), seen = it.value();
                return best;
            };
            const int plain_top = most(tops), plain_bottom = most(bottoms);
            const int reach = h.dpi * 4 / 25;  // 4 mm
            const QRect band = symbol.bottom() > plain_bottom
                                   ? QRect(QPoint(symbol.left() - 10, plain_bottom + 1),
                                           QPoint(symbol.right() + 10, plain_bottom + reach))
                                   : QRect(QPoint(symbol.left() - 10, plain_top - reach),
                                           QPoint(symbol.right() + 10, plain_top - 1));
            // A drawn digit is 9 dots long and at most 4 across, either way
            // round; the first of 13 stands before the left guard.
            const QRect wide = band.adjusted(-7, 0, 7, 0);
            QList<std::pair<QRect, QImage>> digits;
            for (const auto& piece : bars.others) {
                const QRect& at = piece.first;
                if (wide.contains(at) && std::max(at.width(), at.height()) == 9 &&
                    std::min(at.width(), at.height()) <= 4)
                    digits.append(piece);
            }
            std::sort(digits.begin(), digits.end(),
                      [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
            ASSERT_EQ(digits.size(), codes[i].size()) << name;
            QString holes, forward, backward;
            for (int k = 0; k < digits.size(); ++k) {
                const auto& [at, piece] = digits[k];
                EXPECT_GE(std::min(at.width(), at.height()), 3) << name << " digit " << k;
                for (const QRect& bar : bars.bars)
                    EXPECT_FALSE(at.adjusted(-2, -2, 2, 2).intersects(bar)) << name << " digit " << k;
                holes += QString::number(holes_in(piece));
                forward += QString::number(holes_of_digit(codes[i][k]));
                backward.prepend(QString::number(holes_of_digit(codes[i][k])));
            }
            EXPECT_TRUE(holes == forward || holes == backward) << name << " holes " << holes.toStdString();
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('|').toStdString();
}
