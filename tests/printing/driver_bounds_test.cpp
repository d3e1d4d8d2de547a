#include "label_driver.h"

// Every stock and driver file outside the label world is refused before a dot
// is painted, with the paper messages and no job on the queue; the label
// stocks and drivers beside them print whole. Nothing of it takes more than a
// label's memory.
namespace {

using namespace label_driver;

auto replace(const char* from, const char* to) {
    return [=](QByteArray& t) { t.replace(from, to); };
}

constexpr const char* kCustomSizes =
    "*VariablePaperSize: True\n*HWMargins: 0 0 0 0\n"
    "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"\n";

struct Driver {
    const char* queue;
    std::function<void(QByteArray&)> ppd;  // none: CUPS' EPL2 driver, or the project's PPD
};

const std::vector<Driver>& drivers() {
    static const std::vector<Driver> all = {
        {"bounds_epl2", {}},
        {"bounds_300x600", {}},
        {"bounds_203", [](QByteArray&) {}},
        {"bounds_res_100000",
         replace("*DefaultResolution: 203dpi\n*Resolution 203dpi/203 dpi: \"<</HWResolution[203 203]>>",
                 "*DefaultResolution: 100000dpi\n*Resolution 100000dpi/100000 dpi: \"<</HWResolution[100000 "
                 "100000]>>")},
        {"bounds_res_0",
         replace("*DefaultResolution: 203dpi\n*Resolution 203dpi/203 dpi: \"<</HWResolution[203 203]>>",
                 "*DefaultResolution: 0dpi\n*Resolution 0dpi/0 dpi: \"<</HWResolution[0 0]>>")},
        {"bounds_bits_16", replace("cupsBitsPerColor 1>>", "cupsBitsPerColor 16>>")},
        {"bounds_page_1e6",
         [](QByteArray& t) {
             t.replace("[127.56 184.25]", "[1000000 1000000]");
             t.replace("\"0 0 127.56 184.25\"", "\"0 0 1000000 1000000\"");
             t.replace("45x65mm/45 x 65 mm: \"127.56 184.25\"", "45x65mm/45 x 65 mm: \"1000000 1000000\"");
         }},
        {"bounds_page_14400",
         [](QByteArray& t) {
             t.replace("[127.56 184.25]", "[14400 14400]");
             t.replace("\"0 0 127.56 184.25\"", "\"0 0 14400 14400\"");
             t.replace("45x65mm/45 x 65 mm: \"127.56 184.25\"", "45x65mm/45 x 65 mm: \"14400 14400\"");
         }},
        {"bounds_no_area",
         [](QByteArray& t) {
             QList<QByteArray> lines = t.split('\n');
             lines.removeIf([](const QByteArray& l) { return l.contains("ImageableArea"); });
             t = lines.join('\n');
         }},
        // Custom sizes up to 100000 points a side.
        {"bounds_custom",
         [](QByteArray& t) {
             t += kCustomSizes;
             t += "*ParamCustomPageSize Width: 1 points 1 100000\n"
                  "*ParamCustomPageSize Height: 2 points 1 100000\n"
                  "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
                  "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                  "*ParamCustomPageSize Orientation: 5 int 0 0\n";
         }},
        // Custom sizes with no limits at all.
        {"bounds_custom_free", [](QByteArray& t) { t += kCustomSizes; }},
    };
    return all;
}

using Message = QString (*)(const QString&, const QString&);
// What the shop reads of the printer layer's reason (its words are spelt out
// where refusal_message is tested).
QString refused(print::Refusal::Why why, const QString& q, const QString& p, bool users_own = false) {
    return render::refusal_message(print::Refusal{why, q, p, users_own, {}, 0});
}
QString out_of_bounds(const QString& q, const QString& p) {
    return refused(print::Refusal::Why::PaperOutOfBounds, q, p);
}
QString unreadable(const QString& q, const QString& p) {
    return refused(print::Refusal::Why::UnreadablePaper, q, p);
}
QString not_taken(const QString& q, const QString& p) {
    return refused(print::Refusal::Why::PaperNotTaken, q, p);
}
QString driver(const QString& q, const QString&) {
    return refused(print::Refusal::Why::DriverNotForLabels, q, {});
}

struct BoundsCase {
    const char* queue;
    const char* media;  // the user's own default, "" for the queue's
    Message refusal;    // nullptr: printed whole
    QSize dots;         // of the page printed
};

class DriverBounds : public LabelDriver {
  protected:
    // The queues of every driver, made once for all the cases.
    void SetUp() override {
        static bool made = false;
        if (made) return;
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.add_driver_queue("bounds_epl2", kEpl2Model) &&
                    cups.add_raster_queue("bounds_300x600", "300x600"))
            << cups.error().toStdString();
        for (const Driver& d : drivers())
            if (d.ppd) {
                ASSERT_TRUE(add_ppd_queue(d.queue, raster_ppd(d.ppd), folder.path(QString(d.queue) + ".ppd")))
                    << d.queue;
            }
        made = true;
    }
    void TearDown() override {
        for (const Driver& d : drivers()) ASSERT_TRUE(set_user_media(d.queue, {}));
    }

    // Each case as the user's own default stock: refused with its message and
    // no job, or printed whole on a page of its dots.
    void expect_cases(const std::vector<BoundsCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.queue) + " " + c.media);
            ASSERT_TRUE(set_user_media(c.queue, QString::fromUtf8(c.media)));
            const bool epl2 = QByteArray(c.queue) == "bounds_epl2";
            const Printed p = print(c.queue, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                                    QStringLiteral("bounds-") + c.queue, epl2);
            if (c.refusal) {
                EXPECT_FALSE(p.sent);
                EXPECT_EQ(first_line(p.refusal).toStdString(),
                          first_line(c.refusal(c.queue, {})).toStdString());
                EXPECT_TRUE(p.refusal.endsWith(c.refusal(c.queue, {}).section(QChar(u'\r'), -1)));
                EXPECT_EQ(jobs_of(c.queue), p.jobs_before);
                continue;
            }
            ASSERT_TRUE(p.sent) << p.refusal.toStdString();
            QImage label = p.label;
            if (!epl2) {
                const QList<RasterPage> pages = read_raster(CupsScheduler::shared().output_file(c.queue));
                ASSERT_FALSE(pages.isEmpty());
                label = pages[0].image;
            }
            EXPECT_EQ(label.size(), c.dots);
            const QRect ink = ink_bounds(label.convertToFormat(QImage::Format_Grayscale8));
            EXPECT_FALSE(ink.isEmpty());
            EXPECT_TRUE(QRect(1, 1, c.dots.width() - 2, c.dots.height() - 2).contains(ink))
                << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
            if (epl2) {
                EXPECT_EQ(scan_barcode(p.png), kCode);
            }
        }
        EXPECT_LT(peak_mib(), 1024);
    }
};

TEST_F(DriverBounds, TheEpl2DriversCustomStocksAreJudgedByItsLimits) {
    expect_cases({
        {"bounds_epl2", "Custom.5000x5000mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.2000x2000mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x65in", out_of_bounds, {}},
        {"bounds_epl2", "Custom.99999x99999in", out_of_bounds, {}},
        {"bounds_epl2", "Custom.100000000000000000000x65mm", out_of_bounds, {}},
        // Below the driver's smallest custom stock, half an inch a side.
        {"bounds_epl2", "Custom.10x65mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x12mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x65mmjunk", unreadable, {}},
        {"bounds_epl2", "Custom.45x65x3mm", unreadable, {}},
        {"bounds_epl2", "Custom.45.x65.mm", unreadable, {}},
        // A hundredth of a millimetre past the head's 4 inches would be a dot past it.
        {"bounds_epl2", "Custom.101.61x1270mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x65mm", nullptr, {360, 519}},
        // The driver's largest custom stock, 4 x 50 inches.
        {"bounds_epl2", "Custom.4x50in", nullptr, {816, 10150}},
    });
}

// A driver of listed sizes only: its header would stay 45 x 65 mm.
TEST_F(DriverBounds, ADriverOfListedSizesOnlyTakesNoCustomStock) {
    expect_cases({
        {"bounds_300x600", "Custom.5000x5000mm", not_taken, {}},
        {"bounds_300x600", "Custom.50x30mm", not_taken, {}},
    });
}

TEST_F(DriverBounds, ADriverFileOfNoLabelHeadIsRefusedAndALabelHeadsPrints) {
    expect_cases({
        {"bounds_203", "", nullptr, {360, 519}},
        {"bounds_res_100000", "", driver, {}},
        {"bounds_res_0", "", driver, {}},
        {"bounds_bits_16", "", driver, {}},
        {"bounds_page_1e6", "", out_of_bounds, {}},
        {"bounds_page_14400", "", out_of_bounds, {}},
        {"bounds_no_area", "", driver, {}},
    });
}

TEST_F(DriverBounds, ASizeTheDriverDoesNotListIsNotTaken) {
    expect_cases({
        // Its header would stay 45 x 65 mm.
        {"bounds_203", "na_index-4x6_4x6in", not_taken, {}},
        // Sizes a few millimetres off the driver's page, on one side each.
        {"bounds_203", "om_label_45x70mm", not_taken, {}},
        {"bounds_203", "om_label_50x65mm", not_taken, {}},
    });
}

TEST_F(DriverBounds, CustomStocksWithinTheDriversLimitsPrintUnlessNoLabelIsThatLarge) {
    expect_cases({
        {"bounds_custom", "Custom.50x70mm", nullptr, {400, 559}},
        // Within the driver's limits, but more dots than any label.
        {"bounds_custom", "Custom.1000x1000mm", out_of_bounds, {}},
        {"bounds_custom_free", "Custom.501x70mm", out_of_bounds, {}},
        {"bounds_custom_free", "Custom.500x70mm", nullptr, {3996, 559}},
    });
}

// The user's own stock is a paper of the list only where a label may be printed on it.
TEST_F(DriverBounds, TheUsersOwnStockIsListedOnlyWhereALabelMayBePrinted) {
    const struct {
        const char* queue;
        const char* media;
        const char* entry;
        bool listed;
    } stocks[] = {
        {"bounds_custom", "Custom.50x70mm", ":50mmx70mmラベル ", true},
        {"bounds_custom", "Custom.1000x1000mm", ":1000mmx1000mmラベル ", false},
        {"bounds_custom_free", "Custom.501x70mm", ":501mmx70mmラベル ", false},
        {"bounds_epl2", "Custom.10x65mm", ":10mmx65mmラベル ", false},
    };
    for (const auto& c : stocks) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.media);
        ASSERT_TRUE(set_user_media(c.queue, QString::fromUtf8(c.media)));
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(c.queue));
        const auto entries = frame::collect_driver_papers(*session, c.queue, {});
        ASSERT_TRUE(entries);
        const auto listed = std::count_if(entries->begin(), entries->end(), [&](const QString& e) {
            return e.endsWith(QString::fromUtf8(c.entry));
        });
        EXPECT_EQ(listed, c.listed ? 1 : 0) << entries->join('\n').toStdString();
    }
}

// The queue's own default, as `lpadmin -o PageSize=` gives it, is judged
// the same way, and a stock no label has is no paper of the list.
TEST_F(DriverBounds, TheQueuesOwnDefaultStockIsJudgedAsTheUsersIs) {
    add_queue("bounds_epl2_5000", kEpl2Model, "Custom.5000x5000mm");
    const Printed p = print("bounds_epl2_5000", render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                            "bounds-epl2-5000");
    EXPECT_FALSE(p.sent);
    EXPECT_EQ(p.refusal.toStdString(), out_of_bounds("bounds_epl2_5000", "Custom.5000x5000mm").toStdString());
    EXPECT_EQ(jobs_of("bounds_epl2_5000"), p.jobs_before);
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer("bounds_epl2_5000"));
    const auto entries = frame::collect_driver_papers(*session, "bounds_epl2_5000", {});
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), driver_stocks("bounds_epl2_5000")) << entries->join('\n').toStdString();
    EXPECT_LT(peak_mib(), 1024);
}

// A queue with no driver file at all, as `lpadmin -p QUEUE -E -v URI` with no
// model makes it, lists no custom limits of its own: a custom stock past half
// a metre on a side is no label's and is refused with nothing sent, while one
// up to it prints.
TEST_F(LabelDriver, AQueueWithNoDriverFileTakesNoStockPastHalfAMetre) {
    CupsScheduler& cups = CupsScheduler::shared();
    const QString queue = QStringLiteral("no_driver_file");
    ASSERT_EQ(run_tool(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("/usr/sbin/lpadmin -h \"$0\" -p \"$1\" -E -v \"file:$2\" "
                                       "-o printer-is-shared=false 2>/dev/null && echo ok"),
                        cups.server(), queue, cups.output_file(queue)}),
              QStringLiteral("ok"));
    const struct {
        const char* media;
        bool sent;
    } cases[] = {
        {"Custom.501x70mm", false},  {"Custom.70x501mm", false}, {"Custom.500.01x70mm", false},
        {"Custom.20x19.8in", false}, {"Custom.500x70mm", true},  {"Custom.70x500mm", true},
        {"Custom.45x65mm", true},
    };
    wait_for_output = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        ASSERT_TRUE(set_user_media(queue, QString::fromUtf8(c.media)));
        const Printed p = print(queue, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                                QStringLiteral("no-driver-file"), false);
        EXPECT_EQ(p.sent, c.sent) << p.refusal.toStdString();
        if (c.sent) {
            EXPECT_EQ(jobs_of(queue), p.jobs_before + 1);
            continue;
        }
        EXPECT_EQ(p.refusal.toStdString(),
                  refused(print::Refusal::Why::PaperOutOfBounds, queue, QString::fromUtf8(c.media), true)
                      .toStdString());
        EXPECT_EQ(jobs_of(queue), p.jobs_before);
    }
    ASSERT_TRUE(set_user_media(queue, {}));
}

}  // namespace
