#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/pwg.h>
#include <unistd.h>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/printer.h"

namespace platform {
namespace {

constexpr int kUnknownDpi = 203;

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
        if (!keyword) continue;
        const pwg_media_t* m = media_size(keyword);
        if (!m || m->width <= 0 || m->length <= 0) continue;
        QSizeF mm = size_mm(m);
        media.append({QString::fromUtf8(keyword), mm, PaperCatalog::windows_id_of(mm)});
    }
    return media;
}

int dpi_from_ppd(const QString& name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Queues made from a PPD may leave printer-resolution out; the PPD still says it.
    const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.toUtf8().constData());
    if (!file) return 0;
    int dpi = 0;
    if (ppd_file_t* ppd = ppdOpenFile(file)) {
        if (ppd_attr_t* attr = ppdFindAttr(ppd, "DefaultResolution", nullptr); attr && attr->value)
            dpi = std::atoi(attr->value);
        ppdClose(ppd);
    }
    ::unlink(file);
    return dpi;
#pragma GCC diagnostic pop
}

// Qt's print engine says 1200 for every CUPS queue; the dots on the label are what count.
std::pair<int, int> queue_dpi(const QString& name, const DestInfo& d) {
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
    int dpi = dpi_from_ppd(name);
    if (dpi > 0) return {dpi, dpi};
    return {kUnknownDpi, kUnknownDpi};
}

// The queue's default paper: the user's own default first (lpoptions), then the queue's.
QString queue_default_media(const DestInfo& d) {
    if (!d.dest) return {};
    if (const char* media = cupsGetOption(CUPS_MEDIA, d.dest->num_options, d.dest->options))
        return QString::fromUtf8(media);
    if (const char* page = cupsGetOption("PageSize", d.dest->num_options, d.dest->options))
        return QString::fromUtf8(page);
    if (!d.info) return {};
    ipp_attribute_t* def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
    if (def && ippGetString(def, 0, nullptr)) return QString::fromUtf8(ippGetString(def, 0, nullptr));
    return {};
}

class CupsPrinterSession : public PrinterSession {
  public:
    ~CupsPrinterSession() override { abort_job(); }

    QStringList installed_printers() const override { return QPrinterInfo::availablePrinterNames(); }

    bool select_printer(const QString& device_name) override {
        if (!installed_printers().contains(device_name)) return false;
        DestInfo d(device_name);
        if (!d.dest) return false;
        abort_job();
        name_ = device_name;
        std::tie(dpi_x_, dpi_y_) = queue_dpi(device_name, d);
        catalog_ = PaperCatalog::number(queue_media(d));
        landscape_ = false;
        copies_ = 1;
        use_default_paper(queue_default_media(d));
        return true;
    }

    QString device_name() const override { return name_; }
    int dpi_x() const override { return dpi_x_; }
    int dpi_y() const override { return dpi_y_; }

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
        if (printer_) printer_->setPageSize(exact_page_size(*e));
        return true;
    }

    bool set_copies(int copies) override {
        if (copies < 1) return false;
        copies_ = copies;
        if (printer_) printer_->setCopyCount(copies);
        return true;
    }

    bool set_landscape() override {
        if (name_.isEmpty()) return false;
        landscape_ = true;
        if (printer_) return printer_->setPageOrientation(QPageLayout::Landscape);
        return true;
    }

    QPainter* painter() override {
        if (painter_) return painter_.get();
        if (name_.isEmpty()) return nullptr;
        QPrinterInfo info = QPrinterInfo::printerInfo(name_);
        if (info.isNull()) return nullptr;
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setResolution(dpi_x_);
        printer->setFullPage(true);
        // QPrinter(info) starts on A4 whatever the queue's default is.
        if (!paper_media_.isEmpty())
            printer->setPageSize(exact_page_size({paper_number_, paper_media_, paper_mm_}));
        printer->setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer->setCopyCount(copies_);
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(printer.get())) return nullptr;
        printer_ = std::move(printer);
        painter_ = std::move(painter);
        return painter_.get();
    }

    bool new_page() override {
        if (!painter()) return false;
        return printer_->newPage();
    }

    bool end_document() override {
        if (!painter_) return true;
        bool ok = painter_->end() && printer_->printerState() != QPrinter::Error;
        painter_.reset();
        printer_.reset();
        return ok;
    }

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
        return check.dest && queue_default_media(check) == e->media;
    }

  private:
    static double twips(double mm) { return mm * 1440.0 / 25.4; }

    void set_paper(const PaperEntry& e) {
        paper_number_ = e.number;
        paper_media_ = e.media;
        paper_mm_ = e.size_mm;
    }

    void use_default_paper(const QString& media) {
        paper_number_ = 0;
        paper_media_.clear();
        paper_mm_ = QSizeF();
        if (const PaperEntry* e = catalog_.find_media(media)) {
            set_paper(*e);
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

    void abort_job() {
        if (!painter_) return;
        printer_->abort();
        painter_->end();
        painter_.reset();
        printer_.reset();
    }

    QString name_;
    int dpi_x_ = kUnknownDpi;
    int dpi_y_ = kUnknownDpi;
    PaperCatalog catalog_;
    int paper_number_ = 0;
    QString paper_media_;
    QSizeF paper_mm_;
    bool landscape_ = false;
    int copies_ = 1;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace

std::unique_ptr<PrinterSession> make_cups_printer_session() { return std::make_unique<CupsPrinterSession>(); }

}  // namespace platform
