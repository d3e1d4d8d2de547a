#include "print/stock_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace print;

namespace {

// A 203-dpi queue that lists one label stock and takes custom sizes within
// EPL2's limits, half an inch to 4 x 50 inches.
QueueFacts epl2_queue() {
    QueueFacts f;
    f.name = QStringLiteral("q");
    f.resolution = {203, 203};
    f.driver.custom.min_mm = QSizeF(12.7, 12.7);
    f.driver.custom.max_mm = QSizeF(101.6, 1270);
    f.media = {{QStringLiteral("om_label_45x65mm"), QSizeF(45, 65), 0},
               {QStringLiteral("iso_a4_210x297mm"), QSizeF(210, 297), 9}};
    f.own_default = QStringLiteral("om_label_45x65mm");
    f.driver.sizes = {{QStringLiteral("w128h184"), QSizeF(45, 65)}};
    return f;
}

JobPaper paper_of(const QSizeF& mm, const QString& media = QStringLiteral("om_label_45x65mm")) {
    return JobPaper{0, media, mm, media, {}, false};
}

std::string why(const std::optional<Refusal>& r) {
    if (!r) return "sent";
    return std::to_string(int(r->why)) + " " + r->queue.toStdString() + " [" + r->paper.toStdString() + "] " +
           (r->users_own ? "user's " : "driver's ") + r->detail.toStdString() + " line " +
           std::to_string(r->line);
}

Refusal refused(Refusal::Why why, const char* paper = "", bool users_own = false, const char* detail = "",
                int line = 0) {
    return Refusal{why,       QStringLiteral("q"),       QString::fromUtf8(paper),
                   users_own, QString::fromUtf8(detail), line};
}

// A side of exactly `dots` whole dots at `dpi`: half a dot short of it, so
// that no rounding of the millimetres moves it onto the next dot.
double side_mm(int dots, int dpi) { return (dots - 0.5) * 25.4 / dpi; }

// The paper a job starts on and the page verdict on it, from the queue's own
// default or the user's: a custom stock within the driver's limits (to the
// hundredth of a millimetre) and one label's dots is a paper, listed under the
// queue's name where the queue lists that size; anything else is refused
// with the name whoever set it gave it.
TEST(StockRules, TheDefaultPaperIsJudgedFromTheQueuesFacts) {
    QueueFacts no_driver_file = epl2_queue();
    no_driver_file.driver.custom = {};
    QueueFacts listed_only = epl2_queue();
    listed_only.driver.custom.taken = false;
    QueueFacts wide_limits = epl2_queue();  // custom sizes up to 100000 points a side
    wide_limits.driver.custom.max_mm = QSizeF(35277.7, 35277.7);
    QueueFacts custom_own_default = epl2_queue();
    custom_own_default.own_default = QStringLiteral("Custom.5000x5000mm");
    using W = Refusal::Why;
    const struct {
        const char* what;
        const QueueFacts& facts;
        const char* user_default;
        QSizeF mm;                       // of the paper started on; empty: refused
        const char* media;               // the paper's name for the job
        std::optional<Refusal> refusal;  // of a page on it
    } cases[] = {
        {"the queue's own", epl2_queue(), "", {45, 65}, "om_label_45x65mm", {}},
        {"a listed size by its custom name",
         epl2_queue(),
         "Custom.45x65mm",
         {45, 65},
         "om_label_45x65mm",
         {}},
        {"the driver's own name", epl2_queue(), "w128h184", {45, 65}, "om_label_45x65mm", {}},
        {"a PPD name for a PWG one", epl2_queue(), "A4", {210, 297}, "iso_a4_210x297mm", {}},
        {"a known size the queue lists not",
         epl2_queue(),
         "na_index-4x6_4x6in",
         {101.6, 152.4},
         "na_index-4x6_4x6in",
         {}},
        {"a custom stock", epl2_queue(), "Custom.50x70mm", {50, 70}, "Custom.50x70mm", {}},
        // The scheduler's sizes are hundredths: a third of a millimetre is another stock.
        {"a stock a third of a millimetre off a listed one",
         epl2_queue(),
         "Custom.45.3x65mm",
         {45.3, 65},
         "Custom.45.3x65mm",
         {}},
        {"a known size past one label's dots",
         epl2_queue(),
         "iso_a0_841x1189mm",
         {841, 1189},
         "iso_a0_841x1189mm",
         refused(W::PaperOutOfBounds, "iso_a0_841x1189mm", true)},
        {"the driver's largest",
         epl2_queue(),
         "Custom.101.6x1270mm",
         {101.6, 1270},
         "Custom.101.6x1270mm",
         {}},
        {"a hundredth past the head",
         epl2_queue(),
         "Custom.101.61x1270mm",
         {},
         "",
         refused(W::PaperOutOfBounds, "Custom.101.61x1270mm", true)},
        {"below the smallest",
         epl2_queue(),
         "Custom.12.69x65mm",
         {},
         "",
         refused(W::PaperOutOfBounds, "Custom.12.69x65mm", true)},
        {"a typing slip",
         epl2_queue(),
         "Custom.45x65mmjunk",
         {},
         "",
         refused(W::UnreadablePaper, "Custom.45x65mmjunk", true)},
        {"no size at all", epl2_queue(), "nonsense", {}, "", refused(W::UnreadablePaper, "nonsense", true)},
        {"the queue's own custom stock past its limits",
         custom_own_default,
         "",
         {},
         "",
         refused(W::PaperOutOfBounds, "Custom.5000x5000mm", false)},
        {"no driver file: half a metre", no_driver_file, "Custom.500x70mm", {500, 70}, "Custom.500x70mm", {}},
        {"no driver file: past half a metre",
         no_driver_file,
         "Custom.500.01x70mm",
         {},
         "",
         refused(W::PaperOutOfBounds, "Custom.500.01x70mm", true)},
        {"a driver of listed sizes only",
         listed_only,
         "Custom.50x70mm",
         {},
         "",
         refused(W::PaperNotTaken, "Custom.50x70mm", true)},
        {"within the driver's limits but no label's dots",
         wide_limits,
         "Custom.1000x1000mm",
         {},
         "",
         refused(W::PaperOutOfBounds, "Custom.1000x1000mm", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString user = QString::fromUtf8(c.user_default);
        const PaperCatalog catalog = queue_catalog(c.facts, user);
        const JobPaper paper = default_paper(c.facts, catalog, user);
        EXPECT_EQ(paper.mm, c.mm);
        EXPECT_EQ(paper.media.toStdString(), c.media);
        EXPECT_EQ(paper.users_own, !user.isEmpty());
        // A paper started on is one of the list, but for a known size the queue does not list.
        const bool listed = std::any_of(catalog.entries().begin(), catalog.entries().end(),
                                        [&](const PaperEntry& e) { return e.media == paper.media; });
        EXPECT_EQ(listed, !c.mm.isEmpty() && !QByteArray(c.what).startsWith("a known size"));
        EXPECT_EQ(why(page_refusal(c.facts, paper)), why(c.refusal));
    }
}

// The custom stocks come after what the queue lists, which keeps its numbers,
// and only a stock a label may be printed on is a paper of the list.
TEST(StockRules, TheCatalogAddsOnlyTheCustomStocksALabelFits) {
    QueueFacts f = epl2_queue();
    f.own_default = QStringLiteral("Custom.40x28mm");
    const PaperCatalog catalog = queue_catalog(f, QStringLiteral("Custom.50x70mm"));
    ASSERT_EQ(catalog.entries().size(), 4);
    EXPECT_EQ(catalog.entries()[0].media, QStringLiteral("om_label_45x65mm"));
    EXPECT_EQ(catalog.entries()[1].number, 9);
    EXPECT_EQ(catalog.entries()[2].number, kPaperSmallLabel);
    EXPECT_EQ(catalog.entries()[3].media, QStringLiteral("Custom.50x70mm"));
    for (const char* user : {"Custom.45x65mm", "Custom.5000x5000mm", "Custom.45x65mmjunk", "w128h184"})
        EXPECT_EQ(queue_catalog(epl2_queue(), QString::fromUtf8(user)).entries().size(), 2) << user;
}

// A driver file that could not be had or read, or a head no label printer
// has, refuses every page before the paper is looked at; the page bound is
// one label's 16 Mi dots, counted at each axis's own resolution.
TEST(StockRules, APageIsRefusedForItsDriverHeadOrDots) {
    QueueFacts unavailable = epl2_queue();
    unavailable.driver.unavailable = QStringLiteral("No space left on device");
    unavailable.driver.unreadable = QStringLiteral("Missing PPD-Adobe-4.x header");
    QueueFacts unreadable = epl2_queue();
    unreadable.driver.unreadable = QStringLiteral("Missing PPD-Adobe-4.x header");
    unreadable.driver.unreadable_line = 37;
    QueueFacts coarse = epl2_queue();
    coarse.resolution = {71, 203};
    QueueFacts fine = epl2_queue();
    fine.resolution = {1201, 1201};
    QueueFacts tall = epl2_queue();  // 300 x 600: each side at its own axis
    tall.resolution = {300, 600};
    using W = Refusal::Why;
    const QSizeF label(45, 65);
    const struct {
        const char* what;
        const QueueFacts& facts;
        QSizeF mm;
        std::optional<Refusal> refusal;
    } cases[] = {
        {"a label", epl2_queue(), label, {}},
        {"no driver file to be had", unavailable, label,
         refused(W::UnavailableDriver, "", false, "No space left on device")},
        {"an unreadable driver file", unreadable, label,
         refused(W::UnreadableDriver, "", false, "Missing PPD-Adobe-4.x header", 37)},
        {"71 dpi", coarse, label, refused(W::DriverNotForLabels)},
        {"1201 dpi", fine, label, refused(W::DriverNotForLabels)},
        {"exactly 16 Mi dots", epl2_queue(), {side_mm(4096, 203), side_mm(4096, 203)}, {}},
        {"one row more",
         epl2_queue(),
         {side_mm(4096, 203), side_mm(4097, 203)},
         refused(W::PaperOutOfBounds, "om_label_45x65mm")},
        {"300 x 600 within", tall, {side_mm(2048, 300), side_mm(8192, 600)}, {}},
        {"300 x 600 one row more",
         tall,
         {side_mm(2048, 300), side_mm(8193, 600)},
         refused(W::PaperOutOfBounds, "om_label_45x65mm")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(why(page_refusal(c.facts, paper_of(c.mm))), why(c.refusal)) << c.what;
    EXPECT_EQ(painted_dpi(tall), 300);
    // A paper past the dots is named as the queue lists it, and whose default it is.
    JobPaper users = paper_of({side_mm(4096, 203), side_mm(4097, 203)});
    users.unread = QStringLiteral("w128h184");
    users.users_own = true;
    EXPECT_EQ(why(page_refusal(epl2_queue(), users)),
              why(refused(W::PaperOutOfBounds, "om_label_45x65mm", true)));
    // A paper with no size says the name it was read from, and its own reason where it has one.
    JobPaper unread = paper_of({}, {});
    unread.unread = QStringLiteral("w9999");
    unread.users_own = true;
    EXPECT_EQ(why(page_refusal(epl2_queue(), unread)), why(refused(W::UnreadablePaper, "w9999", true)));
    unread.refusal = refused(W::PaperNotTaken, "Custom.1x1mm", true);
    EXPECT_EQ(why(page_refusal(epl2_queue(), unread)), why(unread.refusal));
}

// The header of a 45 x 65 mm label at 203 dpi, one bit a dot, as the raster
// test queue's driver gives it.
HeaderFacts label_header() {
    HeaderFacts h;
    h.resolution[0] = h.resolution[1] = 203;
    h.bits_per_color = h.bits_per_pixel = 1;
    h.page_size[0] = h.imaging_box[2] = 127.56f;
    h.page_size[1] = h.imaging_box[3] = 184.25f;
    h.width = 360;
    h.height = 519;
    h.bytes_per_line = 45;
    return h;
}

// The driver's header is the page the program paints only when its head is a
// label head's at a whole multiple of the painted dots, its bits are 1, 2, 4
// or 8, its imageable area lies on its page, its dots are one label's and its
// page is the paper's within half a point.
TEST(StockRules, ADriversHeaderIsThePagePaintedOrRefused) {
    using W = Refusal::Why;
    const auto spoilt = [](auto spoil) {
        HeaderFacts h = label_header();
        spoil(h);
        return std::optional<HeaderFacts>(h);
    };
    const auto bits = [&](unsigned n) {
        return spoilt([n](HeaderFacts& h) {
            h.bits_per_color = h.bits_per_pixel = n;
            h.bytes_per_line = (h.width * n + 7) / 8;
        });
    };
    const auto dpi = [&](unsigned x, unsigned y) {
        return spoilt([=](HeaderFacts& h) {
            h.resolution[0] = x;
            h.resolution[1] = y;
        });
    };
    QueueFacts tall = epl2_queue();
    tall.resolution = {300, 600};
    const Refusal not_for_labels = refused(W::DriverNotForLabels);
    const struct {
        const char* what;
        const QueueFacts& facts;
        std::optional<HeaderFacts> header;
        QSizeF paper;
        std::optional<Refusal> refusal;
    } cases[] = {
        {"the label's", epl2_queue(), label_header(), {45, 65}, {}},
        {"none", epl2_queue(), std::nullopt, {45, 65}, not_for_labels},
        {"twice the painted dots", epl2_queue(), dpi(406, 406), {45, 65}, {}},
        {"300 x 600 painted at 300", tall, dpi(300, 600), {45, 65}, {}},
        {"no whole multiple", epl2_queue(), dpi(300, 300), {45, 65}, not_for_labels},
        {"past 1200 dpi", epl2_queue(), dpi(203, 1218), {45, 65}, not_for_labels},
        {"no dots an inch", epl2_queue(), dpi(0, 0), {45, 65}, not_for_labels},
        {"2 bits", epl2_queue(), bits(2), {45, 65}, {}},
        {"4 bits", epl2_queue(), bits(4), {45, 65}, {}},
        {"8 bits", epl2_queue(), bits(8), {45, 65}, {}},
        {"3 bits", epl2_queue(), bits(3), {45, 65}, not_for_labels},
        {"16 bits", epl2_queue(), bits(16), {45, 65}, not_for_labels},
        {"an area within half a point of the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.imaging_box[3] += 0.4f; }),
         {45, 65},
         {}},
        {"an area past the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.imaging_box[3] += 0.6f; }),
         {45, 65},
         not_for_labels},
        {"an area before the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.imaging_box[0] = -1; }),
         {45, 65},
         not_for_labels},
        {"a page of 14400 points a side",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.page_size[0] = h.page_size[1] = 14400; }),
         {45, 65},
         not_for_labels},
        // The raster's dots may run one past the page's, as a driver rounds them up.
        {"a row a dot past the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) {
             h.width = 361;
             h.bytes_per_line = 46;
         }),
         {45, 65},
         {}},
        {"a row two dots past the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) {
             h.width = 362;
             h.bytes_per_line = 46;
         }),
         {45, 65},
         not_for_labels},
        {"a column a dot past the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.height = 521; }),
         {45, 65},
         {}},
        {"a column two dots past the page",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.height = 522; }),
         {45, 65},
         not_for_labels},
        {"rows padded past their dots",
         epl2_queue(),
         spoilt([](HeaderFacts& h) { h.bytes_per_line = 46; }),
         {45, 65},
         not_for_labels},
        {"a paper a tenth of a millimetre off", epl2_queue(), label_header(), {45.1, 65}, {}},
        {"a paper a fifth of a millimetre wider",
         epl2_queue(),
         label_header(),
         {45.2, 65},
         refused(W::PaperNotTaken, "om_label_45x65mm")},
        {"a paper 5 mm longer",
         epl2_queue(),
         label_header(),
         {45, 70},
         refused(W::PaperNotTaken, "om_label_45x65mm")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(why(raster_header_refusal(c.facts, c.header, paper_of(c.paper))), why(c.refusal)) << c.what;
    // The refusal names the paper as the queue lists it, and whose default it is.
    JobPaper users = paper_of({45.2, 65});
    users.unread = QStringLiteral("w128h184");
    users.users_own = true;
    EXPECT_EQ(why(raster_header_refusal(epl2_queue(), label_header(), users)),
              why(refused(W::PaperNotTaken, "om_label_45x65mm", true)));
}

// The user's own paper is their media where they set one, else their
// PageSize, however lpoptions wrote the names.
TEST(StockRules, TheUsersPaperIsTheirMediaElseTheirPageSize) {
    const struct {
        QueueOptions options;
        const char* media;
    } cases[] = {
        {{}, ""},
        {{{"Darkness", "20"}}, ""},
        {{{"media", "om_label_45x65mm"}}, "om_label_45x65mm"},
        {{{"PageSize", "w288h360"}}, "w288h360"},
        {{{"PageSize", "w288h360"}, {"media", "Custom.45x65mm"}}, "Custom.45x65mm"},
        {{{"Media", "Custom.45x65mm"}, {"pagesize", "w288h360"}}, "Custom.45x65mm"},
        {{{"PAGESIZE", "w288h360"}}, "w288h360"},
    };
    for (const auto& c : cases) EXPECT_EQ(user_default_media(c.options).toStdString(), c.media) << c.media;
}

// A custom stock is a label stock: within the driver's own limits where it
// gives them, within half a metre when it gives none, and nothing a driver
// that feeds only its listed sizes is asked for.
TEST(CustomSize, AStockIsJudgedByTheDriversLimitsOrTheLargestLabel) {
    using print::StockVerdict;
    print::CustomSizeLimits epl2;  // 0.5 x 0.5 to 4 x 50 inches
    epl2.min_mm = QSizeF(12.7, 12.7);
    epl2.max_mm = QSizeF(101.6, 1270);
    const print::CustomSizeLimits none;
    print::CustomSizeLimits listed_only;
    listed_only.taken = false;
    const struct {
        const char* keyword;
        const print::CustomSizeLimits& limits;
        StockVerdict verdict;
    } cases[] = {
        {"Custom.45x65mm", epl2, StockVerdict::Fine},
        {"Custom.4x50in", epl2, StockVerdict::Fine},  // the limit itself
        {"Custom.101.6x1270mm", epl2, StockVerdict::Fine},
        {"Custom.0.5x0.5in", epl2, StockVerdict::Fine},
        // A hundredth of a millimetre beyond is a dot beyond the head.
        {"Custom.101.61x1270mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.101.6x1270.01mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.12.69x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.45.x65.mm", epl2, StockVerdict::Unreadable},
        {"Custom.288x3600", epl2, StockVerdict::Fine},
        {"Custom.5000x5000mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.45x65in", epl2, StockVerdict::OutOfBounds},
        {"Custom.102x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.10x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.100000000000000000000x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.99999x99999in", none, StockVerdict::OutOfBounds},
        {"Custom.500x500mm", none, StockVerdict::Fine},
        {"Custom.501x65mm", none, StockVerdict::OutOfBounds},
        {"Custom.45x2000mm", none, StockVerdict::OutOfBounds},
        {"Custom.45x65mmjunk", epl2, StockVerdict::Unreadable},
        {"Custom.45x65x3mm", epl2, StockVerdict::Unreadable},
        {"Custom.45x65mm", listed_only, StockVerdict::NotTaken},
        {"Custom.5000x5000mm", listed_only, StockVerdict::NotTaken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::judge_custom_stock(QString::fromUtf8(c.keyword), c.limits), c.verdict) << c.keyword;
}

// A queue with no driver file names its custom limits among its media, and
// they hold as a driver file's would: its largest side, and its smallest.
TEST(CustomSize, AQueueWithNoDriverFileIsHeldToTheLimitsItLists) {
    const print::CustomSizeLimits listed = print::listed_custom_limits(
        {"na_letter_8.5x11in", "custom_min_1x1in", "custom_max_4x6in", "om_label_45x65mm", "custom_max_"});
    EXPECT_TRUE(listed.taken);
    EXPECT_EQ(listed.min_mm, QSizeF(25.4, 25.4));
    EXPECT_EQ(listed.max_mm, QSizeF(101.6, 152.4));
    const struct {
        const char* keyword;
        print::StockVerdict verdict;
    } cases[] = {
        {"Custom.4x6in", print::StockVerdict::Fine},
        {"Custom.45x65mm", print::StockVerdict::Fine},
        {"Custom.4x6.1in", print::StockVerdict::OutOfBounds},  // half a metre would have taken it
        {"Custom.0.9x2in", print::StockVerdict::OutOfBounds},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::judge_custom_stock(QString::fromUtf8(c.keyword), listed), c.verdict) << c.keyword;
    // None listed: the largest label's bound alone.
    const print::CustomSizeLimits none = print::listed_custom_limits({"na_letter_8.5x11in"});
    EXPECT_TRUE(none.min_mm.isEmpty() && none.max_mm.isEmpty());
}

// One label's page at the head's resolution holds a bounded number of dots.
TEST(CustomSize, APageFitsWhenItsDotsAreOneLabels) {
    EXPECT_TRUE(print::label_page_fits(QSizeF(65, 45), 600, 600));
    EXPECT_TRUE(print::label_page_fits(QSizeF(45, 65), 300, 600));
    EXPECT_TRUE(print::label_page_fits(QSizeF(500, 500), 203, 203));
    EXPECT_TRUE(print::label_page_fits(QSizeF(210, 297), 300, 300));  // A4
    EXPECT_FALSE(print::label_page_fits(QSizeF(500, 500), 300, 300));
    EXPECT_FALSE(print::label_page_fits(QSizeF(101.6, 1270), 600, 600));
    EXPECT_FALSE(print::label_page_fits(QSizeF(1e20, 65), 203, 203));
    EXPECT_FALSE(print::label_page_fits(QSizeF(45, 65), 100000, 100000));
    EXPECT_FALSE(print::label_page_fits(QSizeF(45, 65), 0, 203));
    EXPECT_FALSE(print::label_page_fits(QSizeF(0, 65), 203, 203));
    EXPECT_FALSE(print::label_page_fits(QSizeF(std::nan(""), 65), 203, 203));
}

// The bound is the dots one label's page may hold, not one dot fewer or more,
// counted on each axis at that axis's own resolution; a head of 72 or 1200
// dpi is a label head, one of 2400 is not.
TEST(CustomSize, ThePageBoundIsExactOnEachAxis) {
    const struct {
        int w_dots, x_dpi, h_dots, y_dpi;
        bool fits;
    } cases[] = {
        {4096, 203, 4096, 203, true},                                 // exactly 16 Mi dots
        {4096, 203, 4097, 203, false},                                // one row more
        {4097, 203, 4096, 203, false}, {2048, 300, 8192, 600, true},  // 300 x 600: each side at its own axis
        {2048, 300, 8193, 600, false},                                // would fit at 300 x 300
        {4096, 600, 4096, 300, true},                                 // would not fit at 600 x 600
        {4096, 72, 4096, 72, true},    {1000, 1200, 1000, 1200, true},  {1000, 71, 1000, 72, false},
        {1000, 72, 1000, 71, false},   {1000, 1201, 1000, 1200, false}, {1000, 2400, 1000, 2400, false},
    };
    for (const auto& c : cases) {
        const QSizeF mm(side_mm(c.w_dots, c.x_dpi), side_mm(c.h_dots, c.y_dpi));
        EXPECT_EQ(print::label_page_fits(mm, c.x_dpi, c.y_dpi), c.fits)
            << c.w_dots << "@" << c.x_dpi << " x " << c.h_dots << "@" << c.y_dpi;
    }
    for (const int dpi : {72, 152, 203, 600, 1200}) EXPECT_TRUE(print::label_resolution(dpi)) << dpi;
    for (const int dpi : {0, 71, 1201, 2400}) EXPECT_FALSE(print::label_resolution(dpi)) << dpi;
}

}  // namespace
