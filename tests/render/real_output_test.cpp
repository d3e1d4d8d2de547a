/*
 * Prints real barcodes and labels, then checks the output from outside the program. The first test
 * prints every code upright and turned through PdfTargets, whose printer page is a PrinterCanvas
 * on a PDF session. It rasterises each page with pdftoppm, cuts each page into two halves and
 * scans each half alone, then checks the upright EAN-13 dot by dot at 203 dpi. The second test
 * draws one label on the window previews and on a fake printer, and keeps the pictures in the test
 * output folder for a person to look at.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/cp932.h"
#include "render/jan_barcode.h"
#include "render/label_lines.h"
#include "render/label_text.h"
#include "render/printer_canvas.h"
#include "render/window_targets.h"
#include "support/label_scan.h"
#include "support/pdf_session.h"
#include "support/printer_fake.h"
#include "support/temp_dir.h"

using namespace render;

namespace {

// Label targets for a printed run with no window: drawing goes to a PrinterCanvas on the given
// session, any preview request aborts the process, and messages are dropped.
struct PdfTargets : LabelTargets {
    explicit PdfTargets(print::PrinterSession& s) : page(s) {}
    LabelCanvas& printer_page() override { return page; }
    PreviewTarget& preview(PreviewKind) override { std::abort(); }
    void show_message(const QString&) override {}
    PrinterCanvas page;
};

}  // namespace

// Every code upright and turned, one per page, printed to PDF at the queue's
// resolution, rasterised at the same resolution and read back by a scanner.
TEST(RealOutput, PrintedBarcodesScanBack) {
    ASSERT_TRUE(scan_tools_present()) << "pdftoppm and zbarimg are needed";
    const QString kept = test_output_dir();
    const QStringList codes = {"4901234567894", "4569951116179", "0123456789012", "49123456", "45678905"};
    for (int dpi : {203, 300}) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("label.pdf");
        PdfSession session(pdf, dpi, QSizeF(80, 60));
        PdfTargets targets(session);
        LabelJob job;
        job.print_mode = 1;
        job.char_pitch = 74;
        job.line_pitch = 200;
        job.label_fields[slot::label_format] = kFormatPortrait;
        LabelRun run{job, session, targets};
        for (int i = 0; i < codes.size(); ++i) {
            // Every code but the first starts a new page, so page i holds codes[i] alone, which
            // the page count check below relies on.
            if (i > 0) targets.page.new_page();
            draw_jan_barcode(run, {600, 400, codes[i], 14, 350, 40});
            job.landscape_origin_x = 0;
            draw_jan_barcode(run, {3000, 3200, codes[i], 14, 350, 40, true});
        }
        targets.page.end_document();

        // pdftoppm writes one PNG per page, named from the "page" prefix, at the resolution the
        // PDF was made at; with five pages, sorting by name gives page order.
        run_tool("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, dir.filePath("page")});
        const QStringList pages = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
        ASSERT_EQ(pages.size(), codes.size()) << dpi;
        for (int i = 0; i < codes.size(); ++i) {
            const QString png = dir.filePath(pages[i]);
            QImage image(png);
            ASSERT_FALSE(image.isNull());
            // The upright symbol alone, then the turned one alone.
            const double t = 1440.0f / static_cast<float>(dpi);
            // A cut between the upright symbol at x 600 and the turned one at x 3000: 2800/7.094
            // gives pixel 394 at 203 dpi, and 2800/4.8 gives 583 at 300 dpi.
            const int split = static_cast<int>(2800 / t);
            const QString upright = dir.filePath(QStringLiteral("up%1.png").arg(i));
            const QString turned = dir.filePath(QStringLiteral("turned%1.png").arg(i));
            image.copy(0, 0, split, image.height()).save(upright);
            image.copy(split, 0, image.width() - split, image.height()).save(turned);
            // Each half is scanned on its own, so a pass means that very symbol decoded, not just
            // one of the two on the page.
            for (const QString& part : {upright, turned}) {
                int code = 0;
                const QString read = scan_barcode(part, &code);
                EXPECT_EQ(read, codes[i]) << dpi << " dpi, " << part.toStdString() << ", exit " << code;
            }
            if (i == 0) image.save(kept + QStringLiteral("/printed-%1dpi.png").arg(dpi));

            // The upright EAN-13 at 203 dpi: two dots per module, every module on its own dots.
            if (dpi == 203 && codes[i].size() == 13) {
                // 600/7.094 gives pixel row 84, 200 units below the symbol's y of 400, a row the
                // test expects to cross every bar.
                const int row = static_cast<int>(600 / t);
                const QString modules = module_string(codes[i]);
                // An EAN-13 symbol has 95 modules, and modules holds one '0' or '1' for each of
                // them.
                for (int m = 0; m < 95; ++m) {
                    // Module m begins at 597 + 14.2·m units, where 14.2 is two dots of 7.094. For
                    // m = 0, floor(597/7.094) = 84, and for m = 1, floor(611.2/7.094) = 86. So
                    // module m owns pixels start and start + 1, and both must be dark exactly when
                    // the module is '1'.
                    const int start = static_cast<int>(std::floor((600 - 3 + m * 14.2) / t));
                    for (int d = 0; d < 2; ++d)
                        ASSERT_EQ(qGray(image.pixel(start + d, row)) < 128, modules[m] == u'1')
                            << codes[i].toStdString() << " module " << m + 1;
                }
            }
        }
    }
}

// A label's worth of text, lines and both symbols on a preview canvas and on a
// printed page, kept as pictures to look at.
TEST(RealOutput, PreviewAndPrintedLabelPictures) {
    const QString kept = test_output_dir();
    WorkingFolder folder;
    // One fake queue named "label" with a single 45 by 65 medium, selected on the session.
    print::FakePrinters::Queue q;
    q.name = "label";
    q.media = {print::fake_medium("l", 45, 65)};
    auto printers = print::FakePrinters::create({q});
    auto session = printers->make_session();
    session->select_printer("label");
    // A one-line user.dat in CP932 whose first item names the queue.
    folder.write("user.dat", platform::to_cp932("label\r\n"));

    // Three lines of text, a box made from four lines, then the EAN-13 upright or turned, and the
    // 8-digit code upright.
    auto draw_label = [](LabelRun& run, bool turned) {
        print_label_text(run, 40, 52, "品名:<u>手作り</u>ミックスナッツ", kLabelFace, 0, 0, 8);
        print_label_text(run, 40, 252, "原材料名:アーモンド、カシューナッツ、食塩", kLabelFace, 0, 0, 8);
        print_label_text(run, 40, 452, " 特製", kLabelFace, 1, 0, 14);
        draw_label_line(run, 40, 36, 2400, 36, 1);
        draw_label_line(run, 40, 636, 2400, 636, 1);
        draw_label_line(run, 40, 36, 40, 636, 1);
        draw_label_line(run, 2400, 36, 2400, 636, 1);
        if (turned)
            draw_jan_barcode(run, {2600, 2300, "4901234567894", 14, 350, 40, true});
        else
            draw_jan_barcode(run, {530, 900, "4901234567894", 14, 350, 40});
        draw_jan_barcode(run, {530, 1500, "49123456", 14, 350, 40});
    };

    {
        LabelJob job;
        job.char_pitch = 74;
        job.line_pitch = 200;
        job.label_fields[slot::label_format] = kFormatPortrait;
        WindowTargets targets(*session);
        LabelRun run{job, *session, targets};
        draw_label(run, false);
        // static_cast does no check, so this line needs WindowTargets to return a Pr_view for the
        // portrait kind.
        auto& preview = static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait));
        EXPECT_TRUE(preview.tmp_Pic.image().save(kept + "/preview-Pr_view.png"));

        job.label_fields[slot::label_format] = kFormatLandscape;
        draw_label(run, true);
        auto& yoko = static_cast<Pr_view_Yoko&>(targets.preview(PreviewKind::Landscape));
        EXPECT_TRUE(yoko.tmp_Pic.image().save(kept + "/preview-Pr_view_Yoko.png"));
    }
    {
        LabelJob job;
        job.print_mode = 1;
        job.char_pitch = 74;
        job.line_pitch = 200;
        job.label_fields[slot::label_format] = kFormatPortrait;
        PrinterCanvas page(*session);
        // Inherits the PdfTargets constructor, so its printer page draws to the fake printer's
        // session.
        struct Targets : PdfTargets {
            using PdfTargets::PdfTargets;
        } targets(*session);
        LabelRun run{job, *session, targets};
        draw_label(run, false);
        draw_jan_barcode(run, {2000, 3500, "49123456", 14, 350, 40, true});
        targets.page.end_document();
        // The fake printer keeps each printed page as an image, and one end_document must give
        // exactly one.
        ASSERT_EQ(printers->pages.size(), 1);
        EXPECT_TRUE(printers->pages.front().save(kept + "/printed-label-203dpi.png"));
    }
}
