#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <map>

#include "compose/label_run.h"
#include "print/printer.h"
#include "render/jan_barcode.h"
#include "render/label_job.h"
#include "render/window_targets.h"
#include "support/cups_scheduler.h"
#include "support/label_scan.h"
#include "support/labels/sample_label.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// The digits line under a printed symbol is what a shop worker types in when a
// scanner fails: it is read back here from the raster a head gets, by an OCR
// engine limited to the ten digits, on every common head, both ways round.
namespace {

const int kHeads[] = {133, 150, 160, 180, 203, 240, 300, 360, 600};
// Codes as shops carry them, and some a reader finds hard (runs of one digit).
const char* const kCodes[] = {
    "4901234567894", "4569951116179", "9780201379624", "1234567890128", "4972835450755", "4551675250819",
    "4925062264459", "4575952946639", "4922085708618", "4540621751630", "4919595074661", "4532167147602",
    "9785352877111", "4932190633491", "7711071717170", "49123456",      "45678905",      "96385074",
    "49765717",      "45432125",      "49672527",      "45941924",      "49251227",      "45716461",
    "11177702",      "80808088"};

bool dark(const QImage& i, int x, int y) {
    return x >= 0 && y >= 0 && x < i.width() && y < i.height() && qGray(i.pixel(x, y)) < 128;
}

// The runs of ink down the page at least a bar long: how often each top and
// bottom row occurs, and the box around them.
struct Bars {
    std::map<int, int> tops, bottoms;
    QRect symbol;
};
Bars bars_of(const QImage& page, int bar_dots) {
    Bars bars;
    for (int x = 0; x < page.width(); ++x) {
        int run = 0;
        for (int y = 0; y <= page.height(); ++y) {
            if (y < page.height() && dark(page, x, y)) {
                ++run;
                continue;
            }
            if (run >= bar_dots)
                ++bars.tops[y - run], ++bars.bottoms[y - 1], bars.symbol |= QRect(x, y - run, 1, run);
            run = 0;
        }
    }
    return bars;
}

// The row that most of them share.
int most(const std::map<int, int>& rows) {
    return std::max_element(rows.begin(), rows.end(), [](auto a, auto b) { return a.second < b.second; })
        ->first;
}

// The page turned so that the symbol's bars stand upright with their guards
// reaching down, where the digits are, which then read from left to right.
QImage symbol_upright(QImage page, int bar_dots) {
    const auto longest_run = [](const QImage& i, bool down) {
        int best = 0;
        for (int a = 0; a < (down ? i.width() : i.height()); ++a) {
            int run = 0;
            for (int b = 0; b < (down ? i.height() : i.width()); ++b) {
                run = dark(i, down ? a : b, down ? b : a) ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    };
    if (longest_run(page, false) >= bar_dots) page = page.transformed(QTransform().rotate(90));
    // A bar's top and bottom: the plain bars share them, the guards reach further one way.
    const Bars bars = bars_of(page, bar_dots);
    if (bars.tops.empty()) return page;
    if (bars.tops.begin()->first < most(bars.tops)) page = page.transformed(QTransform().rotate(180));
    return page;
}

// The digits line as a picture for the reader: the ink beyond the plain bars'
// ends, the guard bars that reach into it taken away, cut to its ink and
// scaled to one height whatever the head (as a reader's camera would zoom).
QImage digits_line(const QImage& page, int dpi) {
    const int bar_dots = 300 * dpi / 1440;
    const QImage up = symbol_upright(page, bar_dots);
    const Bars bars = bars_of(up, bar_dots);
    if (bars.bottoms.empty()) return {};
    const QRect& symbol = bars.symbol;
    const int plain = most(bars.bottoms);
    const int mm = dpi * 10 / 254;
    const QRect band(
        QPoint(std::max(0, symbol.left() - 3 * mm), plain + 1),
        QPoint(std::min(up.width() - 1, symbol.right() + 3 * mm), std::min(up.height() - 1, plain + 4 * mm)));
    QImage line(band.size(), QImage::Format_Grayscale8);
    line.fill(255);
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            if (dark(up, band.left() + x, band.top() + y)) line.setPixel(x, y, qRgb(0, 0, 0));
    // What hangs from the bars above the band is a guard bar, not a digit.
    std::vector<QPoint> todo;
    for (int x = 0; x < band.width(); ++x)
        if (dark(line, x, 0) && (dark(up, band.left() + x - 1, plain) || dark(up, band.left() + x, plain) ||
                                 dark(up, band.left() + x + 1, plain)))
            todo.push_back({x, 0});
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (!dark(line, p.x(), p.y())) continue;
        line.setPixel(p, qRgb(255, 255, 255));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) todo.push_back({p.x() + dx, p.y() + dy});
    }
    QRect ink;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            if (dark(line, x, y)) ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty()) return {};
    constexpr int kReadHeight = 20;
    constexpr int kMargin = 16;
    const QImage digits = line.copy(ink).scaledToHeight(kReadHeight, Qt::SmoothTransformation);
    QImage framed(digits.width() + 2 * kMargin, digits.height() + 2 * kMargin, QImage::Format_Grayscale8);
    framed.fill(255);
    for (int y = 0; y < digits.height(); ++y)
        for (int x = 0; x < digits.width(); ++x)
            framed.setPixel(x + kMargin, y + kMargin, digits.pixel(x, y));
    return framed;
}

// What the reader makes of each picture, in order: one run of the engine for
// all of them, one line each, digits only.
QStringList read_digits(const QStringList& pictures, const QString& folder) {
    const QString list = QDir(folder).filePath("pictures.txt");
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(pictures.join('\n').toUtf8() + '\n');
    f.close();
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One thread: the suite's other tests have the rest of the machine.
    env.insert("OMP_THREAD_LIMIT", "1");
    reader.setProcessEnvironment(env);
    reader.start("tesseract", {list, "-", "--psm", "7", "-c", "tessedit_char_whitelist=0123456789"});
    if (!reader.waitForFinished(-1) || reader.exitCode() != 0) {
        ADD_FAILURE() << "tesseract: " << reader.readAllStandardError().toStdString();
        return {};
    }
    QStringList read;
    for (const QString& page : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\f')) {
        QString digits;
        for (QChar c : page)
            if (c.isDigit()) digits += c;
        read << digits;
    }
    return read.mid(0, static_cast<int>(pictures.size()));
}

class PrintedDigits : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        bool ok = cups.start();
        for (int dpi : kHeads) ok = ok && cups.add_raster_queue(queue(dpi), QString::number(dpi));
        ASSERT_TRUE(ok) << cups.error().toStdString();
    }
    static QString queue(int dpi) { return QStringLiteral("digits_%1").arg(dpi); }

    // A session on the head's queue and its 45 x 65 mm stock.
    static std::unique_ptr<print::PrinterSession> session_on(int dpi) {
        auto session = print::make_cups_printer_session();
        EXPECT_TRUE(session->select_printer(queue(dpi)));
        const print::PaperCatalog papers = session->papers();
        for (const auto& paper : papers.entries()) {
            if (std::abs(paper.size_mm.width() - 45) < 0.01 && std::abs(paper.size_mm.height() - 65) < 0.01) {
                EXPECT_TRUE(session->select_paper(paper.number));
            }
        }
        return session;
    }

    static QList<QImage> printed_pages(int dpi) {
        const auto out = CupsScheduler::shared().wait_for_job_output(queue(dpi));
        QList<QImage> pages;
        if (out)
            for (const RasterPage& page : read_raster(*out)) pages << page.image;
        return pages;
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
};

// Every code on every head, upright where the portrait label has its symbol
// and turned where the landscape one has it: the line reads back at least as
// often as on a 203-dpi head, whose digits are the font's as labels in use
// have them.
TEST_F(PrintedDigits, ReadBackOnEveryHeadAtLeastAsOftenAsAt203) {
    const QString out = test_output_dir();
    std::map<int, int> read_right;
    std::map<int, QStringList> misread;
    for (int dpi : kHeads) {
        QStringList pictures, expected;
        for (const bool turned : {false, true}) {
            auto session = session_on(dpi);
            if (turned) session->set_landscape();
            render::WindowTargets targets(*session);
            render::LabelJob job;
            job.print_mode = 1;
            job.char_pitch = 74;  // the composers' pitch, which the upright digits are written at
            render::LabelRun run{job, *session, targets};
            bool first = true;
            for (const char* code : kCodes) {
                if (!first) {
                    ASSERT_TRUE(targets.printer_page().new_page());
                }
                first = false;
                // Where a portrait and a landscape label put it, the line clear of the page's edge.
                if (turned)
                    render::draw_jan_barcode(
                        run, {.x = 3100, .y = 2300, .jan = code, .bar_extent = 350, .turned = true});
                else
                    render::draw_jan_barcode(run, {.x = 580, .y = 3000, .jan = code, .bar_extent = 350});
                expected << QString::fromLatin1(code);
            }
            ASSERT_TRUE(session->end_document()) << dpi;
            const QList<QImage> pages = printed_pages(dpi);
            ASSERT_EQ(pages.size(), static_cast<int>(std::size(kCodes))) << dpi;
            for (int i = 0; i < pages.size(); ++i) {
                const QString name = QStringLiteral("digits-%1-%2-%3")
                                         .arg(dpi)
                                         .arg(turned ? "turned" : "upright")
                                         .arg(kCodes[i]);
                pages[i].save(QDir(out).filePath(name + "-page.png"));
                const QImage line = digits_line(pages[i], dpi);
                ASSERT_FALSE(line.isNull()) << name.toStdString();
                pictures << QDir(out).filePath(name + ".png");
                ASSERT_TRUE(line.save(pictures.back()));
            }
        }
        const QStringList read = read_digits(pictures, out);
        ASSERT_EQ(read.size(), expected.size()) << dpi;
        for (int i = 0; i < read.size(); ++i) {
            if (read[i] == expected[i])
                ++read_right[dpi];
            else
                misread[dpi] << QStringLiteral("%1 as %2").arg(expected[i], read[i]);
        }
    }
    const int total = 2 * static_cast<int>(std::size(kCodes));
    for (int dpi : kHeads) std::printf("%d dpi: %d of %d read back\n", dpi, read_right[dpi], total);
    // A reader that reads no 203-dpi line holds nothing.
    EXPECT_GE(read_right[203] * 2, total) << misread[203].join(", ").toStdString();
    for (int dpi : kHeads)
        EXPECT_GE(read_right[dpi], read_right[203])
            << dpi << " dpi read " << read_right[dpi] << " of " << total << ", 203 dpi " << read_right[203]
            << "; misread " << misread[dpi].join(", ").toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

// The portrait label with its JAN-13 at every start offset a shop uses on a
// label-sized page prints on a 160-dpi head, as it does at 203 dpi.
TEST_F(PrintedDigits, APortraitLabelPrintsOnA160DpiHeadAtEveryUsualOffset) {
    for (const bool mark : {false, true}) {
        for (int x = 100; x <= 120; x += 10) {
            auto session = session_on(160);
            render::WindowTargets targets(*session);
            render::LabelJob job;
            fill_printed_label(job, render::kFormatPortrait, "4901234567894");
            if (mark) job.label_fields[render::slot::recycle_mark] = QStringLiteral("プラ");
            job.portrait_origin_x = x;
            job.print_mode = 1;
            render::LabelRun run{job, *session, targets};
            compose::run_label_job(run);
            EXPECT_TRUE(session->end_document()) << "x " << x << (mark ? " beside a mark" : "");
            EXPECT_FALSE(printed_pages(160).isEmpty()) << "x " << x;
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

}  // namespace
