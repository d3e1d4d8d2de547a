#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/pwg.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/raster_writer.h"

namespace platform {

namespace {

QString paper_refusal(const QString& why, const QString& paper) {
    QString text = why;
    if (!paper.isEmpty()) text += CR + QStringLiteral("（ドライバーの用紙: %1）").arg(paper);
    return text + CR + QStringLiteral("プリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい");
}

}  // namespace

QString unreadable_paper_message(const QString& queue, const QString& paper) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」の用紙の大きさが分からないため、印刷しませんでした").arg(queue),
        paper);
}

QString paper_out_of_bounds_message(const QString& queue, const QString& paper) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」の用紙がラベルの用紙の大きさを外れるため、印刷しませんでした")
            .arg(queue),
        paper);
}

QString paper_not_taken_message(const QString& queue, const QString& paper) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」のドライバーがその用紙を受け付けないため、印刷しませんでした")
            .arg(queue),
        paper);
}

QString driver_not_for_labels_message(const QString& queue) {
    return QStringLiteral(
               "プリンター「%1」のドライバーの解像度・色・用紙がラベルプリンターのものでないため、"
               "印刷しませんでした")
               .arg(queue) +
           CR + QStringLiteral("プリンターのドライバーをご確認下さい");
}

namespace {

struct DestInfo {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    explicit DestInfo(const QString& name) {
        dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
        if (dest) info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    }
    ~DestInfo() {
        if (info) cupsFreeDestInfo(info);
        if (dest) cupsFreeDests(1, dest);
    }
    DestInfo(const DestInfo&) = delete;
    DestInfo& operator=(const DestInfo&) = delete;
};

const pwg_media_t* media_size(const char* keyword) {
    if (const pwg_media_t* m = pwgMediaForPWG(keyword)) return m;
    if (const pwg_media_t* m = pwgMediaForPPD(keyword)) return m;
    return pwgMediaForLegacy(keyword);
}

QSizeF size_mm(const pwg_media_t* m) { return QSizeF(m->width / 100.0, m->length / 100.0); }

QList<PaperCatalog::Medium> queue_media(const DestInfo& d) {
    QList<PaperCatalog::Medium> media;
    if (!d.info) return media;
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        const char* keyword = ippGetString(supported, i, nullptr);
        if (!keyword || is_custom_size_limit(QString::fromUtf8(keyword))) continue;
        const pwg_media_t* m = media_size(keyword);
        if (!m || m->width <= 0 || m->length <= 0) continue;
        QSizeF mm = size_mm(m);
        media.append({QString::fromUtf8(keyword), mm, PaperCatalog::windows_id_of(mm)});
    }
    return media;
}

// What a queue's PPD says that its IPP attributes may not: the resolution
// (a queue may leave printer-resolution out) and the default page size (a
// custom one, as `lpadmin -o PageSize=Custom.45x65mm` sets it, has no IPP
// media keyword: the scheduler calls it "unknown").
struct PpdFacts {
    bool read = false;
    std::pair<int, int> dpi{0, 0};
    QString default_page_size;
    CustomSizeLimits custom;
    std::unique_ptr<RasterDriver> raster;  // when the driver takes CUPS raster
};

// A PPD's custom sizes: CustomPageSize True, up to MaxMediaWidth x
// MaxMediaHeight and from HWMargins' smallest (points).
CustomSizeLimits ppd_custom_limits(const ppd_file_t* ppd) {
    CustomSizeLimits limits;
    limits.taken = ppd->variable_sizes != 0;
    constexpr double kMmPerPoint = 25.4 / 72.0;
    if (ppd->custom_max[0] > 0 && ppd->custom_max[1] > 0)
        limits.max_mm = QSizeF(ppd->custom_max[0] * kMmPerPoint, ppd->custom_max[1] * kMmPerPoint);
    if (ppd->custom_min[0] > 0 && ppd->custom_min[1] > 0)
        limits.min_mm = QSizeF(ppd->custom_min[0] * kMmPerPoint, ppd->custom_min[1] * kMmPerPoint);
    return limits;
}

PpdFacts ppd_facts(const QString& name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    PpdFacts facts;
    const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.toUtf8().constData());
    if (!file) return facts;
    if (ppd_file_t* ppd = ppdOpenFile(file)) {
        if (ppd_attr_t* attr = ppdFindAttr(ppd, "DefaultResolution", nullptr); attr && attr->value) {
            // "203dpi" or "300x600dpi"
            std::pair<int, int> dpi{0, 0};
            const int n = std::sscanf(attr->value, "%dx%d", &dpi.first, &dpi.second);
            if (n == 1) dpi.second = dpi.first;
            if (n >= 1) facts.dpi = dpi;
        }
        if (ppd_attr_t* attr = ppdFindAttr(ppd, "DefaultPageSize", nullptr); attr && attr->value)
            facts.default_page_size = QString::fromUtf8(attr->value);
        facts.read = true;
        facts.custom = ppd_custom_limits(ppd);
        ppdClose(ppd);
    }
    facts.raster = RasterDriver::open(QString::fromLocal8Bit(file));
    ::unlink(file);
    return facts;
#pragma GCC diagnostic pop
}

// A queue with no PPD states its custom sizes' limits among its media
// (custom_min_WxH, custom_max_WxH), as the scheduler also lists a PPD's.
CustomSizeLimits custom_limits(const DestInfo& d, const PpdFacts& ppd) {
    if (ppd.read) return ppd.custom;
    CustomSizeLimits limits;
    if (!d.info) return limits;
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        const char* keyword = ippGetString(supported, i, nullptr);
        const pwg_media_t* m = keyword ? pwgMediaForPWG(keyword) : nullptr;
        if (!m || m->width <= 0 || m->length <= 0) continue;
        if (std::strncmp(keyword, "custom_max_", 11) == 0) limits.max_mm = size_mm(m);
        if (std::strncmp(keyword, "custom_min_", 11) == 0) limits.min_mm = size_mm(m);
    }
    return limits;
}

// Qt's print engine says 1200 for every CUPS queue; the dots on the label are what count.
std::pair<int, int> queue_resolution(const DestInfo& d, const PpdFacts& ppd) {
    if (d.info) {
        ipp_attribute_t* res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, "printer-resolution");
        if (res && ippGetValueTag(res) == IPP_TAG_RESOLUTION) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            int x = ippGetResolution(res, 0, &y, &units);
            if (units == IPP_RES_PER_CM) {
                x = static_cast<int>(x * 2.54 + 0.5);
                y = static_cast<int>(y * 2.54 + 0.5);
            }
            if (x > 0 && y > 0) return {x, y};
        }
    }
    if (ppd.dpi.first > 0 && ppd.dpi.second > 0) return ppd.dpi;
    return {kFallbackDpi, kFallbackDpi};
}

// The page is painted at one resolution on both axes. A queue whose axes differ
// (300 x 600) gets its coarser one: every dot of it is a whole number of the
// finer axis's dots, so bars and boxes still land on whole dots, and text keeps
// its shape. The finer axis alone would squeeze or stretch everything.
int painted_dpi(const DestInfo& d, const PpdFacts& ppd) {
    const auto [x, y] = queue_resolution(d, ppd);
    return std::min(x, y);
}

// Qt writes a page's size in whole points, rounded to the nearest: 45 x 65 mm
// (127.56 x 184.25 pt) becomes 128 x 184, wider than the medium. A raster
// driver's page is whole points too (the raster header holds whole points),
// and the renderer counts its rows from that height down. So the page is the
// medium's width rounded down, never wider than the medium, and its height
// rounded to the nearest point, the raster's own; placed at the medium's
// bottom-left corner (label_job_options), its top-left corner is the raster's
// first dot.
QPageSize page_within_medium(const QSizeF& mm, const QString& name) {
    const double w = mm.width() * 72.0 / 25.4, h = mm.height() * 72.0 / 25.4;
    return QPageSize(QSize(static_cast<int>(std::floor(w + 1e-6)), static_cast<int>(std::lround(h))), name,
                     QPageSize::ExactMatch);
}

using QueueOptions = std::vector<std::pair<QByteArray, QByteArray>>;

bool program_decides(const char* option) {
    static const char* const kDecided[] = {CUPS_MEDIA, "PageSize",      "PageRegion", CUPS_COPIES,
                                           "Collate",  "print-scaling", "position"};
    return std::any_of(std::begin(kDecided), std::end(kDecided),
                       [&](const char* d) { return ::strcasecmp(d, option) == 0; });
}

// Every label job goes to the scheduler with these options.
// The page is placed, never scaled: a page that differs from the medium by a
// fraction of a point is otherwise centred on it, which moves the label by part
// of a dot, and a raster driver then widens every bar by one dot and narrows
// every space by one, so JAN codes read as other valid codes. It goes at the
// bottom-left corner, where the raster's rows are counted from (see
// page_within_medium); at the top-left a label moves up by the fraction of a
// point that the medium's height has beyond whole points. The rest is what
// Qt's own CUPS engine sent.
//
// The user's own queue options (`lpoptions -p QUEUE -o Darkness=20`) go with
// them, as lp sends them, but for what the program decides: the page it
// painted, the copies it makes and where the page goes.
int label_job_options(const QueueOptions& user, const QByteArray& media, int copies,
                      cups_option_t** options) {
    int n = 0;
    *options = nullptr;
    for (const auto& [name, value] : user)
        if (!program_decides(name.constData()))
            n = cupsAddOption(name.constData(), value.constData(), n, options);
    if (!media.isEmpty()) n = cupsAddOption(CUPS_MEDIA, media.constData(), n, options);
    if (copies > 1) {
        n = cupsAddOption(CUPS_COPIES, QByteArray::number(copies).constData(), n, options);
        n = cupsAddOption("Collate", "True", n, options);
    }
    if (!cupsGetOption(CUPS_SIDES, n, *options))
        n = cupsAddOption(CUPS_SIDES, CUPS_SIDES_ONE_SIDED, n, options);
    n = cupsAddOption("position", "bottom-left", n, options);
    n = cupsAddOption("print-scaling", "none", n, options);
    return n;
}

// What the user's default for a queue holds that lp would send with a job:
// its options, not the queue's description that libcups keeps beside them.
QueueOptions user_queue_options(const cups_dest_t* dest) {
    QueueOptions options;
    for (int i = 0; dest && i < dest->num_options; ++i) {
        const char* name = dest->options[i].name;
        if (std::strncmp(name, "printer-", 8) == 0 || std::strncmp(name, "marker-", 7) == 0 ||
            std::strcmp(name, "device-uri") == 0)
            continue;
        options.emplace_back(QByteArray(name), QByteArray(dest->options[i].value));
    }
    return options;
}

// The user's own default paper (lpoptions, in `dest`), "" when there is none.
QString user_default_media(const cups_dest_t* dest) {
    if (!dest) return {};
    if (const char* media = cupsGetOption(CUPS_MEDIA, dest->num_options, dest->options))
        return QString::fromUtf8(media);
    if (const char* page = cupsGetOption("PageSize", dest->num_options, dest->options))
        return QString::fromUtf8(page);
    return {};
}

// The queue's own default paper: its IPP default, or its PPD's when the
// scheduler has no keyword for it.
QString queue_own_default_media(const DestInfo& d, const PpdFacts& ppd) {
    if (d.info) {
        ipp_attribute_t* def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
        const char* media = def ? ippGetString(def, 0, nullptr) : nullptr;
        if (media && *media && std::strcmp(media, "unknown") != 0) return QString::fromUtf8(media);
    }
    return ppd.default_page_size;
}

// Qt's PDF writer reports no write that failed (a full disk, a size limit):
// such a spool lacks its end or its cross-reference table, and the printer
// would be sent half a label while the run reports success.
bool spooled_whole(const QString& file) {
    QFile pdf(file);
    constexpr qint64 kTail = 64;
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < kTail || !pdf.seek(pdf.size() - kTail)) return false;
    const QByteArray tail = pdf.read(kTail);
    const qsizetype start = tail.lastIndexOf("startxref\n");
    if (start < 0 || !tail.endsWith("%%EOF\n")) return false;
    bool number = false;
    const qint64 xref = tail.mid(start + 10, tail.size() - start - 10 - 6).trimmed().toLongLong(&number);
    return number && xref > 0 && pdf.seek(xref) && pdf.read(4) == "xref";
}

// A PDF of no page prints nothing, and the filters send the printer nothing
// for it, while the run would say it printed. Qt writes each page object with
// "/Type /Page" on a line of its own.
bool pdf_has_page(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = pdf.readAll();
    for (qsizetype at = text.indexOf("/Type /Page"); at >= 0; at = text.indexOf("/Type /Page", at + 1))
        if (at + 11 < text.size() && (text[at + 11] == '\n' || text[at + 11] == ' ')) return true;
    return false;
}

// What a queue is: its description, resolution and papers. Learned once per
// session; a print run needs none of it asked again.
struct LearnedQueue {
    std::unique_ptr<DestInfo> d;
    int dpi = kFallbackDpi;
    std::pair<int, int> resolution{kFallbackDpi, kFallbackDpi};  // the head's, each axis
    CustomSizeLimits custom;
    QList<PaperCatalog::Medium> media;  // as the queue lists them
    QString own_default;                // the queue's default paper, "" when it has none
    // Set when the queue's driver takes CUPS raster: its jobs go as the dots
    // the program paints, with no rasteriser between them and the head.
    std::unique_ptr<RasterDriver> raster;
};

bool same_size(const QSizeF& a, const QSizeF& b) {
    // The scheduler's sizes are hundredths of a millimetre.
    return std::abs(a.width() - b.width()) < 0.005 && std::abs(a.height() - b.height()) < 0.005;
}

// A custom stock the queue's driver feeds and one label's page can be.
bool custom_stock_fits(const LearnedQueue& q, const QString& keyword) {
    const std::optional<QSizeF> mm = custom_size_mm(keyword);
    return mm && judge_custom_stock(keyword, q.custom) == StockVerdict::Fine &&
           label_page_fits(*mm, q.resolution.first, q.resolution.second);
}

// The queue's papers: what it lists, then the custom stocks its own default and
// the user's name, each a paper of its own unless the queue lists that size.
// They come last so that the listed papers keep their numbers whatever the
// defaults are.
PaperCatalog queue_catalog(const LearnedQueue& q, const QString& user_default) {
    QList<PaperCatalog::Medium> media = q.media;
    for (const QString& keyword : {q.own_default, user_default}) {
        const std::optional<QSizeF> mm = custom_size_mm(keyword);
        // A stock the driver would not feed, or no label could be, is no paper.
        if (!mm || !custom_stock_fits(q, keyword)) continue;
        const bool listed = std::any_of(media.begin(), media.end(), [&](const PaperCatalog::Medium& m) {
            return m.media == keyword || same_size(m.size_mm, *mm);
        });
        if (!listed) media.append({keyword, *mm, PaperCatalog::windows_id_of(*mm)});
    }
    return PaperCatalog::number(media);
}

// The page a landscape label is turned onto ends this many dots down: the
// medium's page as the PDF spool has it (page_within_medium), so both ways out
// put every dot in the same place.
int page_height_dots(const QPageSize& page, int dpi) {
    return static_cast<int>(std::floor(page.sizePoints().height() * dpi / 72.0 + 1e-6));
}

class CupsPrinterSession : public PrinterSession {
  public:
    ~CupsPrinterSession() override { abort_job(); }

    QStringList installed_printers() const override { return QPrinterInfo::availablePrinterNames(); }

    bool select_printer(const QString& device_name) override {
        const LearnedQueue* q = learn(device_name);
        if (!q) return false;
        // The user's default paper is read afresh: another window may have set it.
        cups_dest_t* now = cupsGetNamedDest(CUPS_HTTP_DEFAULT, device_name.toUtf8().constData(), nullptr);
        if (!now) return false;
        abort_job();
        name_ = device_name;
        queue_ = q;
        dpi_ = q->dpi;
        const QString user_default = user_default_media(now);
        user_options_ = user_queue_options(now);
        cupsFreeDests(1, now);
        catalog_ = queue_catalog(*q, user_default);
        landscape_ = false;
        copies_ = 1;
        refusal_.clear();
        job_failed_ = false;
        use_default_paper(user_default.isEmpty() ? q->own_default : user_default);
        return true;
    }

    QString device_name() const override { return name_; }
    int dpi_x() const override { return dpi_; }
    int dpi_y() const override { return dpi_; }

    double page_width_twips() const override {
        return twips(landscape_ ? paper_mm_.height() : paper_mm_.width());
    }
    double page_height_twips() const override {
        return twips(landscape_ ? paper_mm_.width() : paper_mm_.height());
    }

    PaperCatalog papers() const override { return catalog_; }
    int paper_number() const override { return paper_number_; }

    bool select_paper(int number) override {
        const PaperEntry* e = catalog_.find(number);
        if (!e) return false;
        set_paper(*e);
        if (printer_) printer_->setPageSize(page_within_medium(paper_mm_, paper_media_));
        return true;
    }

    bool set_copies(int copies) override {
        if (copies < 1) return false;
        copies_ = copies;
        return true;
    }

    // A page already begun stays as it is; the next one is turned, or upright.
    bool set_landscape() override { return set_orientation(true); }
    bool set_portrait() override { return set_orientation(false); }

    QPainter* painter() override {
        if (painter_) return painter_.get();
        if (name_.isEmpty() || job_failed_) return nullptr;
        refusal_.clear();
        if (const QString why = page_refusal(); !why.isEmpty()) return refuse_page(why);
        if (queue_ && queue_->raster) {
            if (!begin_raster()) return fail_job();
            if (painter_) return painter_.get();
            if (!refusal_.isEmpty()) return refuse_page(refusal_);
        }
        // The job is spooled as PDF here and handed to the scheduler with our own
        // options (label_job_options); Qt's CUPS engine would add its own and ask
        // the scheduler about the queue again for every job.
        auto spool =
            std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/parumoka-job-XXXXXX.pdf"));
        if (!spool->open()) return fail_job();
        spool->close();
        // A PDF writer, not a QPrinter: a QPrinter looks for the default
        // printer (and the network's printers) every time it is made.
        auto printer = std::make_unique<QPdfWriter>(spool->fileName());
        printer->setCreator(QCoreApplication::applicationName());
        printer->setResolution(dpi_);
        printer->setPageLayout(QPageLayout(page_within_medium(paper_mm_, paper_media_), QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0)));
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(printer.get())) return fail_job();
        spool_ = std::move(spool);
        printer_ = std::move(printer);
        painter_ = std::move(painter);
        turn_page(page_height_dots(printer_->pageLayout().pageSize(), dpi_));
        return painter_.get();
    }

    bool new_page() override {
        if (!painter()) return false;
        if (raster_) {
            painter_->end();
            raster_pages_.push_back(raster_->pack_page(page_));
            page_ = raster_->blank_page();
            if (!painter_->begin(&page_)) {
                fail_job();
                return false;
            }
            turn_page(raster_page_height_);
            return true;
        }
        if (!printer_) return true;
        if (!printer_->newPage()) {
            fail_job();
            return false;
        }
        turn_page(page_height_dots(printer_->pageLayout().pageSize(), dpi_));
        return true;
    }

    void discard_document(const QString& why) override {
        if (painter_ && !job_failed_ && refusal_.isEmpty()) refusal_ = why;
        job_failed_ = false;
        abort_job();
    }
    QString refusal() const override { return refusal_; }
    bool bilevel_dots() const override { return raster_ != nullptr; }

    bool end_document() override {
        if (job_failed_) {
            // A job that could not begin, or lost its page, is no label printed.
            abort_job();
            job_failed_ = false;
            return false;
        }
        if (!painter_) return true;
        if (!refusal_.isEmpty()) {
            abort_job();
            return false;
        }
        if (raster_) return end_raster();
        bool ok = painter_->end() && spooled_whole(spool_->fileName()) && pdf_has_page(spool_->fileName());
        painter_.reset();
        printer_.reset();
        if (ok) {
            QFile pdf(spool_->fileName());
            ok = pdf.open(QIODevice::ReadOnly) && submit(pdf, CUPS_FORMAT_PDF, copies_);
        }
        spool_.reset();
        return ok;
    }

    void set_job_title(const QString& title) override { job_title_ = title; }

    bool set_default_paper(int number) override {
        const PaperEntry* e = catalog_.find(number);
        if (!e || name_.isEmpty()) return false;
        const QByteArray name = name_.toUtf8();
        const QByteArray media = e->media.toUtf8();
        cups_dest_t* dests = nullptr;
        int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        cups_dest_t* dest = cupsGetDest(name.constData(), nullptr, count, dests);
        int written = -1;
        if (dest) {
            // A PageSize left over from an older setting would fight the new media.
            dest->num_options = cupsRemoveOption("PageSize", dest->num_options, &dest->options);
            dest->num_options =
                cupsAddOption(CUPS_MEDIA, media.constData(), dest->num_options, &dest->options);
            written = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests);
        }
        cupsFreeDests(count, dests);
        if (written != 0) return false;
        DestInfo check(name_);
        return check.dest && user_default_media(check.dest) == e->media;
    }

  private:
    bool set_orientation(bool landscape) {
        if (name_.isEmpty()) return false;
        landscape_ = landscape;
        return true;
    }

    static double twips(double mm) { return mm * 1440.0 / 25.4; }

    void set_paper(const PaperEntry& e) {
        paper_refusal_.clear();
        paper_number_ = e.number;
        paper_media_ = e.media;
        paper_mm_ = e.size_mm;
    }

    void use_default_paper(const QString& media) {
        paper_number_ = 0;
        paper_media_.clear();
        paper_mm_ = QSizeF();
        paper_refusal_.clear();
        unread_default_ = media;
        if (const PaperEntry* e = catalog_.find_media(media)) {
            set_paper(*e);
            return;
        }
        if (const std::optional<QSizeF> custom = custom_size_mm(media)) {
            // Listed under the queue's own name for that size (queue_catalog).
            for (const PaperEntry& e : catalog_.entries()) {
                if (same_size(e.size_mm, *custom)) {
                    set_paper(e);
                    return;
                }
            }
        }
        // A custom size is read only our own strict way: libcups takes
        // "Custom.45x65mmjunk" for 45 x 65 points, or a size no label has.
        if (media.startsWith(QStringLiteral("Custom."))) {
            paper_refusal_ = custom_stock_refusal(media);
            return;
        }
        // The default may be named the PPD's way while the queue lists PWG names.
        const QByteArray keyword = media.toUtf8();
        const pwg_media_t* m = media.isEmpty() ? nullptr : media_size(keyword.constData());
        if (!m) return;
        for (const PaperEntry& e : catalog_.entries()) {
            if (e.size_mm == size_mm(m)) {
                set_paper(e);
                return;
            }
        }
        paper_media_ = media;
        paper_mm_ = size_mm(m);
    }

    // Why a custom default stock is no paper of this queue's.
    QString custom_stock_refusal(const QString& keyword) const {
        switch (judge_custom_stock(keyword, queue_->custom)) {
            case StockVerdict::Unreadable:
                return unreadable_paper_message(name_, keyword);
            case StockVerdict::OutOfBounds:
                return paper_out_of_bounds_message(name_, keyword);
            case StockVerdict::NotTaken:
                return paper_not_taken_message(name_, keyword);
            case StockVerdict::Fine:
                break;
        }
        // Within the driver's limits, but more dots than one label's page.
        return paper_out_of_bounds_message(name_, keyword);
    }

    // Why the page this run would paint is not sent, judged before a dot of it
    // is painted: a paper the program cannot read or no label could be, or a
    // head no label printer has. Empty when it may go.
    QString page_refusal() const {
        if (paper_mm_.isEmpty())
            return paper_refusal_.isEmpty() ? unreadable_paper_message(name_, unread_default_)
                                            : paper_refusal_;
        const auto [x, y] = queue_ ? queue_->resolution : std::pair{dpi_, dpi_};
        if (!label_resolution(x) || !label_resolution(y) || !label_resolution(dpi_))
            return driver_not_for_labels_message(name_);
        if (!label_page_fits(paper_mm_, x, y)) return paper_out_of_bounds_message(name_, paper_media_);
        return {};
    }

    // The run draws on into nothing and end_document() says why nothing went.
    QPainter* refuse_page(const QString& why) {
        refusal_ = why;
        sink_ = std::make_unique<QImage>(1, 1, QImage::Format_Mono);
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(sink_.get())) return fail_job();
        painter_ = std::move(painter);
        return painter_.get();
    }

    QPainter* fail_job() {
        job_failed_ = true;
        return nullptr;
    }

    // Why the driver's page header for this job is not the page the program
    // paints and judges; empty when it is. A header no label printer's would
    // have the program paint gigabytes or send a page printed as nothing; a
    // header of another page than the stock (a driver asked for a size it has
    // not keeps its default page) would get the label placed on a page it
    // misses, judged on a page that is not printed.
    QString raster_header_refusal(const std::optional<cups_page_header2_t>& header) const {
        if (!header || !header_fits_label(*header, dpi_)) return driver_not_for_labels_message(name_);
        constexpr double kPointsPerMm = 72.0 / 25.4;
        // The PPD gives its pages in hundredths of a point, the scheduler its media in hundredths of a mm.
        constexpr double kGive = 0.5;
        if (std::abs(header->cupsPageSize[0] - paper_mm_.width() * kPointsPerMm) > kGive ||
            std::abs(header->cupsPageSize[1] - paper_mm_.height() * kPointsPerMm) > kGive)
            return paper_not_taken_message(name_, paper_media_);
        return {};
    }

    // A landscape page is painted turned onto the medium's own page, the way the
    // scheduler would turn a landscape page (its left edge at the bottom), but
    // by a whole number of dots: turned by the scheduler, the page's fraction
    // of a dot beyond whole dots widened every bar and box by one.
    void turn_page(int page_height) {
        painter_->resetTransform();
        if (!landscape_) return;
        painter_->translate(0, page_height);
        painter_->rotate(-90);
    }

    // A raster job: the page is painted into an image at the painted
    // resolution, and each finished page goes into the spool as the driver's
    // dots, under the header the driver's PPD gives this job. No painter and
    // no refusal when the driver asks for a layout the writer cannot fill: the
    // job goes as a PDF then. false when the job could not begin.
    bool begin_raster() {
        cups_option_t* options = nullptr;
        const int n = label_job_options(user_options_, paper_media_.toUtf8(), copies_, &options);
        const std::optional<cups_page_header2_t> header = queue_->raster->page_header(n, options);
        cupsFreeOptions(n, options);
        refusal_ = raster_header_refusal(header);
        if (!refusal_.isEmpty() || !writer_fills(*header)) return true;
        // The spool is a file in memory: a job's raster is tens of kilobytes a
        // label and never needs the disk.
        const int fd = ::memfd_create("parumoka-job", MFD_CLOEXEC);
        if (fd < 0) return false;
        auto writer = std::make_unique<RasterWriter>(fd, *header, dpi_);
        if (!writer->ok()) {
            ::close(fd);
            return false;
        }
        page_ = writer->blank_page();
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(&page_)) {
            page_ = QImage();
            ::close(fd);
            return false;
        }
        raster_page_height_ = paper_mm_.isEmpty()
                                  ? writer->geometry().painted_height
                                  : page_height_dots(page_within_medium(paper_mm_, paper_media_), dpi_);
        raster_fd_ = fd;
        raster_ = std::move(writer);
        painter_ = std::move(painter);
        turn_page(raster_page_height_);
        return true;
    }

    bool end_raster() {
        painter_->end();
        painter_.reset();
        raster_pages_.push_back(raster_->pack_page(page_));
        page_ = QImage();
        // The copies go in the stream as the scheduler makes them of a PDF
        // (collated, each page its own label); given a raster, it makes none,
        // and a label driver asked for copies in the page header would feed
        // them uncollated.
        bool ok = true;
        for (int copy = 0; ok && copy < copies_; ++copy)
            for (const QByteArray& page : raster_pages_) ok = ok && raster_->write_packed(page);
        raster_pages_.clear();
        const qint64 bytes = raster_->stream_bytes();
        ok = raster_->close() && ok;
        raster_.reset();
        // A spool cut short is never sent as a label.
        struct stat written {};
        ok = ok && ::fstat(raster_fd_, &written) == 0 && written.st_size == bytes &&
             ::lseek(raster_fd_, 0, SEEK_SET) == 0;
        QFile spool;
        if (ok)
            ok = spool.open(raster_fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) &&
                 submit(spool, "application/vnd.cups-raster", 1);
        close_raster_spool();
        return ok;
    }

    const LearnedQueue* learn(const QString& name) {
        auto known = learned_.find(name);
        if (known != learned_.end()) return &known->second;
        if (!installed_printers().contains(name)) return nullptr;
        LearnedQueue q;
        q.d = std::make_unique<DestInfo>(name);
        if (!q.d->dest) return nullptr;
        PpdFacts ppd = ppd_facts(name);
        q.dpi = painted_dpi(*q.d, ppd);
        q.resolution = queue_resolution(*q.d, ppd);
        q.custom = custom_limits(*q.d, ppd);
        q.media = queue_media(*q.d);
        q.own_default = queue_own_default_media(*q.d, ppd);
        q.raster = std::move(ppd.raster);
        return &learned_.emplace(name, std::move(q)).first->second;
    }

    // One job of one document on the learned queue: two requests.
    bool submit(QFile& document, const char* format, int copies) {
        if (!queue_ || !document.isOpen()) return false;
        cups_dest_t* dest = queue_->d->dest;
        cups_dinfo_t* info = queue_->d->info;
        cups_option_t* options = nullptr;
        const int n = label_job_options(user_options_, paper_media_.toUtf8(), copies, &options);
        const QByteArray title =
            (job_title_.isEmpty() ? QCoreApplication::applicationName() : job_title_).toUtf8();
        // An attribute the queue ignores still prints: any successful status will do.
        const auto succeeded = [](ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; };
        int job = 0;
        const bool created =
            succeeded(cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title.constData(), n, options));
        cupsFreeOptions(n, options);
        if (!created) return false;
        const bool started = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, title.constData(),
                                                   format, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
        bool ok = started;
        char buffer[65536];
        for (qint64 got; ok && (got = document.read(buffer, sizeof buffer)) > 0;)
            ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(got)) == HTTP_STATUS_CONTINUE;
        if (started) ok = succeeded(cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info)) && ok;
        if (!ok) cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
        return ok;
    }

    void abort_job() {
        if (!painter_) return;
        // The spool goes with the temporary file; nothing was sent.
        painter_->end();
        painter_.reset();
        printer_.reset();
        raster_.reset();
        raster_pages_.clear();
        page_ = QImage();
        close_raster_spool();
        spool_.reset();
        sink_.reset();
    }

    void close_raster_spool() {
        if (raster_fd_ >= 0) ::close(raster_fd_);
        raster_fd_ = -1;
    }

    std::map<QString, LearnedQueue> learned_;
    const LearnedQueue* queue_ = nullptr;
    QString name_;
    int dpi_ = kFallbackDpi;
    PaperCatalog catalog_;
    int paper_number_ = 0;
    QString paper_media_;
    QSizeF paper_mm_;
    bool landscape_ = false;
    int copies_ = 1;
    QString job_title_;
    std::unique_ptr<QTemporaryFile> spool_;
    std::unique_ptr<QPdfWriter> printer_;
    // A raster job's stream and the page being painted.
    std::unique_ptr<RasterWriter> raster_;
    QImage page_;
    int raster_fd_ = -1;
    std::vector<QByteArray> raster_pages_;  // packed, waiting for the end of the document
    int raster_page_height_ = 0;
    std::unique_ptr<QPainter> painter_;
    // What a job with no page to print on draws into.
    std::unique_ptr<QImage> sink_;
    QString unread_default_;  // the default paper as the queue named it
    QString paper_refusal_;   // why that default is no paper, when it is a custom size refused
    QueueOptions user_options_;
    bool job_failed_ = false;  // the job could not begin or lost its page: nothing goes
    QString refusal_;
};

}  // namespace

std::unique_ptr<PrinterSession> make_cups_printer_session() { return std::make_unique<CupsPrinterSession>(); }

}  // namespace platform
