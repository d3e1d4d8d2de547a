#include "label_driver.h"

// The stocks a driver lists and the shop's own, as the paper list shows them
// and as the labels print on them.
namespace {

using namespace label_driver;

// The test's own EPL2 reader, and no code of the program, on a hand-made PDF
// whose one black square is known: 10 mm a side, 10 mm from the left and 5 mm
// from the top of a 45 x 65 mm label.
TEST_F(LabelDriver, TheTestsEpl2ReaderPutsAHandMadePdfsSquareWhereThePageHasIt) {
    const QString pdf = folder.path("square.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(
            QPageSize(QSizeF(45, 65), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(720);
        QPainter p(&writer);
        const double per_mm = 720 / 25.4;
        p.fillRect(QRectF(10 * per_mm, 5 * per_mm, 10 * per_mm, 10 * per_mm), Qt::black);
    }
    cups_option_t* options = nullptr;
    const int n = cupsAddOption("media", "Custom.45x65mm", 0, &options);
    const int id = cupsPrintFile(kEpl2.toUtf8().constData(), pdf.toUtf8().constData(), "square", n, options);
    cupsFreeOptions(n, options);
    ASSERT_GT(id, 0) << cupsLastErrorString();
    const auto out = CupsScheduler::shared().wait_for_job_output(kEpl2);
    ASSERT_TRUE(out);

    const Epl2Output read = read_epl2_file(*out, dots(65, 203));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.labels.size(), 1);
    const Epl2Label& label = read.labels[0];
    EXPECT_EQ(label.copies, 1);
    EXPECT_EQ(label.width_dots, 360);  // 45 mm, in whole bytes of dots
    EXPECT_EQ(label.image.size(), QSize(360, dots(65, 203)));
    const QRect square = ink_bounds(label.image);
    // Qt writes the page as 128 x 184 whole points, which the filters fit onto
    // the 127.6 x 184.3 point medium: a dot or two of give.
    EXPECT_NEAR(square.left(), dots(10, 203), 2);
    EXPECT_NEAR(square.top(), dots(5, 203), 2);
    EXPECT_NEAR(square.width(), dots(10, 203), 1);
    EXPECT_NEAR(square.height(), dots(10, 203), 1);
    // Every dot inside is burnt: the polarity is the printer's.
    int white_inside = 0;
    for (int y = square.top() + 1; y < square.bottom(); ++y)
        for (int x = square.left() + 1; x < square.right(); ++x)
            white_inside += label.image.pixelColor(x, y) != Qt::black;
    EXPECT_EQ(white_inside, 0);
}

// A whole upright label on the driver's default 4 x 5 inch stock, at the offsets
// of a first start, scans as the code it carries.
TEST_F(LabelDriver, AnUprightLabelOnTheDriversDefaultStockScans) {
    const Printed p = print(kEpl2, render::kFormatPortrait, 1740, 110, "epl2-default-stock");
    ASSERT_TRUE(p.sent) << p.refusal.toStdString();
    EXPECT_EQ(scan_barcode(p.png), kCode);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

// The paper list of each driver is its stocks, and never the limits of its
// custom sizes (custom_min_0.5x0.5in, custom_max_4x50in or _8x50in); a queue
// given a custom stock lists it, numbered as any other medium of that size.
TEST_F(LabelDriver, ThePaperListIsTheDriversStocksAndTheQueuesCustomOne) {
    add_queue("zebra_zpl", kZplModel);
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    add_queue("epl2_47x65", kEpl2Model, "Custom.47x65mm");
    add_queue("epl2_2x3in", kEpl2Model, "Custom.2x3in");
    add_queue("epl2_points", kEpl2Model, "Custom.144x288");
    // A custom stock of no standard number is numbered after the driver's own ones.
    auto epl2 = print::make_cups_printer_session();
    ASSERT_TRUE(epl2->select_printer(kEpl2));
    int next_own = print::kFirstOwnPaper;
    const print::PaperCatalog epl2_papers = epl2->papers();
    for (const print::PaperEntry& e : epl2_papers.entries())
        if (e.number >= next_own && e.number < print::kPaperSmallLabel) next_own = e.number + 1;
    const QString after_driver = QStringLiteral("%1").arg(next_own, 4, 10, QChar(u'0'));
    const struct {
        const char* queue;
        QString own;       // the queue's own custom stock's entry, or nothing
        QString default_;  // the entry the session starts on
    } cases[] = {
        {"zebra_epl2", {}, ":102mmx127mmラベル "},
        {"zebra_zpl", {}, ":102mmx127mmラベル "},
        {"epl2_45x65", after_driver + ":45mmx65mmラベル ", after_driver + ":45mmx65mmラベル "},
        {"epl2_47x65", "0514:47mmx65mmラベル ", "0514:47mmx65mmラベル "},
        {"epl2_2x3in", after_driver + ":51mmx76mmラベル ", after_driver + ":51mmx76mmラベル "},
        // 144 x 288 points is the driver's own 2 x 4 inch stock: no second entry.
        {"epl2_points", {}, ":51mmx102mmラベル "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(c.queue));
        const int start = session->paper_number();
        const QString start_entry =
            frame::paper_list_entry(start, session->page_width_twips(), session->page_height_twips());
        const auto entries = frame::collect_driver_papers(*session, c.queue, {});
        ASSERT_TRUE(entries);
        const int stocks = driver_stocks(c.queue);
        ASSERT_GT(stocks, 0);
        EXPECT_EQ(entries->size(), stocks + (c.own.isEmpty() ? 0 : 1)) << entries->join('\n').toStdString();
        for (const QString& e : *entries) {
            EXPECT_FALSE(e.contains("1270mm") || e.contains(":13mmx13mm")) << e.toStdString();
            EXPECT_TRUE(e.endsWith("mmラベル ")) << e.toStdString();
        }
        if (!c.own.isEmpty()) {
            const auto listed = std::count_if(entries->begin(), entries->end(),
                                              [&](const QString& e) { return e.endsWith(c.own); });
            EXPECT_EQ(listed, 1) << entries->join('\n').toStdString();
        }
        EXPECT_TRUE(start_entry.endsWith(c.default_)) << start_entry.toStdString();
        EXPECT_TRUE(entries->contains(start_entry)) << start_entry.toStdString();
    }
}

// The user's own default (`lpoptions -o media=Custom...`) is a paper of its own too.
TEST_F(LabelDriver, TheUsersOwnCustomStockIsListedAndStartedOn) {
    ASSERT_TRUE(set_user_media(kEpl2, "Custom.50x30mm"));
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(kEpl2));
    const QString start = frame::paper_list_entry(session->paper_number(), session->page_width_twips(),
                                                  session->page_height_twips());
    EXPECT_TRUE(start.endsWith(":50mmx30mmラベル ")) << start.toStdString();
    const auto entries = frame::collect_driver_papers(*session, kEpl2, {});
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), driver_stocks(kEpl2) + 1);
    EXPECT_TRUE(entries->contains(start));
    ASSERT_TRUE(set_user_media(kEpl2, {}));
}

// A shop's 45 x 65 mm stock given to the queue the CUPS way: every format lands
// whole on the label-sized page at offsets tuned for it, the barcode scans, and
// nothing is refused.
TEST_F(LabelDriver, EveryFormatPrintsWholeOnTheQueuesCustomStock) {
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    const struct {
        const QString& format;
        int x, y;
        const char* name;
    } cases[] = {
        {render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(), "epl2-45x65-portrait"},
        {render::kFormatLandscape, kShopLandscape.x(), kShopLandscape.y(), "epl2-45x65-landscape"},
        {render::kFormat28x38, kShop28x38.x(), kShop28x38.y(), "epl2-45x65-28x38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Printed p = print("epl2_45x65", c.format, c.x, c.y, c.name);
        ASSERT_TRUE(p.sent) << p.refusal.toStdString();
        // The driver's page is the stock: 45 mm in whole bytes of dots, 65 mm long.
        EXPECT_EQ(p.label.size(), QSize(360, 519));
        const QRect ink = ink_bounds(p.label);
        EXPECT_TRUE(QRect(1, 1, 358, 517).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        if (c.format != render::kFormat28x38) {
            EXPECT_EQ(scan_barcode(p.png), kCode);
        }
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    }
}

// `lpoptions -o PageSize=Custom...` names the user's stock as media= does.
TEST_F(LabelDriver, TheUsersOwnPageSizeIsTheStock) {
    ASSERT_TRUE(set_user_option(kEpl2, "PageSize", "Custom.50x30mm"));
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(kEpl2));
    const QString start = frame::paper_list_entry(session->paper_number(), session->page_width_twips(),
                                                  session->page_height_twips());
    EXPECT_TRUE(start.endsWith(":50mmx30mmラベル ")) << start.toStdString();
    const Printed p = print(kEpl2, render::kFormat28x38, kShop28x38.x(), kShop28x38.y(), "user-page-size");
    ASSERT_TRUE(p.sent) << p.refusal.toStdString();
    EXPECT_EQ(p.label.width(), 400);  // 50 mm in whole bytes of dots
    EXPECT_EQ(CupsScheduler::shared().last_job_attributes(kEpl2).value("media").toStdString(),
              "Custom.50x30mm");
    ASSERT_TRUE(set_user_option(kEpl2, "PageSize", {}));
}

// A size the driver lists, named the driver's way as the user's own option,
// prints dot for dot as the queue whose default it is.
TEST_F(LabelDriver, TheUsersOwnChoiceOfTheDriversSizesPrintsAsTheQueuesDefault) {
    const struct {
        const char* option;
        const char* size;
        QSize dots;
    } cases[] = {
        {"PageSize", "w288h360", {816, 1015}},
        {"PageSize", "w144h288", {408, 812}},
        {"media", "w144h288", {408, 812}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + "=" + c.size);
        const QString size = QString::fromLatin1(c.size);
        const QString by_default = QStringLiteral("epl2_default_") + size;
        add_queue(by_default, kEpl2Model, size);
        const Printed queues = print(by_default, render::kFormatPortrait, kShopPortrait.x(),
                                     kShopPortrait.y(), "default-" + size);
        ASSERT_TRUE(queues.sent) << queues.refusal.toStdString();

        ASSERT_TRUE(set_user_option(kEpl2, c.option, size));
        const Printed users = print(kEpl2, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                                    QStringLiteral("users-%1-%2").arg(c.option, size));
        ASSERT_TRUE(set_user_option(kEpl2, c.option, {}));
        ASSERT_TRUE(users.sent) << users.refusal.toStdString();
        EXPECT_EQ(users.label.size(), c.dots);
        EXPECT_EQ(users.label, queues.label);
        EXPECT_EQ(scan_barcode(users.png), kCode);
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

}  // namespace
