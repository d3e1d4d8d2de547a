#include "print/cups_queue.h"

#include <cups/ppd.h>
#include <cups/pwg.h>
#include <strings.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/twips.h"
#include "platform/unique_fd.h"
#include "print/cups_owned.h"
#include "print/ppd_fetch.h"
#include "print/print_job.h"
#include "print/printer.h"
#include "print/raster_writer.h"
#include "print/scheduler_link.h"

namespace print {

namespace {

// The queue by its name, as lp would find it; nothing when the scheduler has
// no such queue or does not answer.
OwnedDest named_dest(SchedulerLink& link, const QByteArray& name) {
    if (!link.answers()) return nullptr;
    return OwnedDest(cupsGetNamedDest(link.http(), name.constData(), nullptr));
}

}  // namespace

struct DestInfo {
    OwnedDest owned_dest;
    OwnedDestInfo owned_info;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    DestInfo(SchedulerLink& link, const QString& name)
        : owned_dest(named_dest(link, name.toUtf8())),
          owned_info(owned_dest ? cupsCopyDestInfo(link.http(), owned_dest.get()) : nullptr),
          dest(owned_dest.get()),
          info(owned_info.get()) {}
};

namespace {

QList<PaperCatalog::Medium> queue_media(const DestInfo& d) {
    QList<PaperCatalog::Medium> media;
    if (!d.info) return media;
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        const char* keyword = ippGetString(supported, i, nullptr);
        if (!keyword || is_custom_size_limit(QString::fromUtf8(keyword))) continue;
        const std::optional<QSizeF> mm = media_size_mm(keyword);
        if (!mm || mm->isEmpty()) continue;
        media.append({QString::fromUtf8(keyword), *mm, PaperCatalog::windows_id_of(*mm)});
    }
    return media;
}

// A PPD's custom sizes: CustomPageSize True, up to MaxMediaWidth x
// MaxMediaHeight and from HWMargins' smallest (points).
CustomSizeLimits ppd_custom_limits(const ppd_file_t* ppd) {
    CustomSizeLimits limits;
    limits.taken = ppd->variable_sizes != 0;
    using platform::mm_from_points;
    if (ppd->custom_max[0] > 0 && ppd->custom_max[1] > 0)
        limits.max_mm = QSizeF(mm_from_points(ppd->custom_max[0]), mm_from_points(ppd->custom_max[1]));
    if (ppd->custom_min[0] > 0 && ppd->custom_min[1] > 0)
        limits.min_mm = QSizeF(mm_from_points(ppd->custom_min[0]), mm_from_points(ppd->custom_min[1]));
    return limits;
}

// The raster driver is handed over when the driver takes CUPS raster.
DriverFacts driver_facts(const QString& name, std::unique_ptr<RasterDriver>& raster) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    DriverFacts facts;
    FetchedPpd file = fetch_ppd(name);
    // Only a queue with no PPD at all is driverless; one whose PPD the scheduler
    // could not hand over, or that does not load, is no queue of known limits.
    if (!file.fd) {
        facts.unavailable = file.unavailable;
        return facts;
    }
    // The PPD reader closes the descriptor it is given.
    OwnedPpd owned(ppdOpenFd(file.fd.release()));
    ppd_file_t* ppd = owned.get();
    if (!ppd) {
        const ppd_status_t status = ppdLastError(&facts.unreadable_line);
        facts.unreadable = QString::fromUtf8(ppdErrorString(status));
        return facts;
    }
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
    using platform::mm_from_points;
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& size = ppd->sizes[i];
        if (size.width > 0 && size.length > 0 && std::strcmp(size.name, "Custom") != 0)
            facts.sizes.append({QString::fromUtf8(size.name),
                                QSizeF(mm_from_points(size.width), mm_from_points(size.length))});
    }
    raster = RasterDriver::adopt(std::move(owned));
    facts.takes_raster = raster != nullptr;
    return facts;
#pragma GCC diagnostic pop
}

// A queue with no PPD states its custom sizes' limits among its media
// (custom_min_WxH, custom_max_WxH), as the scheduler also lists a PPD's.
CustomSizeLimits custom_limits(const DestInfo& d, const DriverFacts& driver) {
    if (driver.read) return driver.custom;
    QList<QByteArray> media;
    if (!d.info) return listed_custom_limits(media);
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
    for (int i = 0; supported && i < ippGetCount(supported); ++i)
        if (const char* keyword = ippGetString(supported, i, nullptr)) media.append(keyword);
    return listed_custom_limits(media);
}

// The head's own dots are what a label is painted on: a queue may leave
// printer-resolution out, and then its driver says it.
std::pair<int, int> queue_resolution(const DestInfo& d, const DriverFacts& driver) {
    if (d.info) {
        ipp_attribute_t* res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, "printer-resolution");
        if (res && ippGetValueTag(res) == IPP_TAG_RESOLUTION) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            int x = ippGetResolution(res, 0, &y, &units);
            if (units == IPP_RES_PER_CM) {
                x = static_cast<int>(platform::per_inch_from_per_cm(x) + 0.5);
                y = static_cast<int>(platform::per_inch_from_per_cm(y) + 0.5);
            }
            if (x > 0 && y > 0) return {x, y};
        }
    }
    if (driver.dpi.first > 0 && driver.dpi.second > 0) return driver.dpi;
    return {kFallbackDpi, kFallbackDpi};
}

// The page, the copies, and where the page goes and at what size: a user's
// fit-to-page or number-up would scale a label off the head's dots.
bool program_decides(const char* option) {
    static const char* const kDecided[] = {CUPS_MEDIA,
                                           "PageSize",
                                           "PageRegion",
                                           CUPS_COPIES,
                                           "Collate",
                                           "print-scaling",
                                           "position",
                                           "fit-to-page",
                                           "scaling",
                                           "natural-scaling",
                                           "number-up",
                                           "number-up-layout",
                                           "orientation-requested",
                                           "landscape"};
    return std::any_of(std::begin(kDecided), std::end(kDecided),
                       [&](const char* d) { return ::strcasecmp(d, option) == 0; });
}

}  // namespace

// Every label job goes to the scheduler with these options.
// The page is placed, never scaled: a page that differs from the medium by a
// fraction of a point is otherwise centred on it, which moves the label by part
// of a dot, and a raster driver then widens every bar by one dot and narrows
// every space by one, so JAN codes read as other valid codes. It goes at the
// bottom-left corner, where the raster's rows are counted from (see
// page_within_medium); at the top-left a label moves up by the fraction of a
// point that the medium's height has beyond whole points.
//
// The user's own queue options (`lpoptions -p QUEUE -o Darkness=20`) go with
// them, as lp sends them, but for what the program decides: the page it
// painted, the copies it makes and where the page goes.
void label_job_options(const QueueOptions& user, const QByteArray& media, int copies, CupsOptions& options) {
    for (const auto& [name, value] : user)
        if (!program_decides(name.constData())) options.add(name.constData(), value.constData());
    if (!media.isEmpty()) options.add(CUPS_MEDIA, media.constData());
    if (copies > 1) {
        options.add(CUPS_COPIES, QByteArray::number(copies).constData());
        options.add("Collate", "True");
    }
    if (!options.find(CUPS_SIDES)) options.add(CUPS_SIDES, CUPS_SIDES_ONE_SIDED);
    options.add("position", "bottom-left");
    options.add("print-scaling", "none");
}

namespace {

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

// The queue's own default paper: its IPP default, or its PPD's when the
// scheduler has no keyword for it.
QString queue_own_default_media(const DestInfo& d, const DriverFacts& driver) {
    if (d.info) {
        ipp_attribute_t* def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, d.dest, d.info, CUPS_MEDIA);
        const char* media = def ? ippGetString(def, 0, nullptr) : nullptr;
        if (media && *media && std::strcmp(media, "unknown") != 0) return QString::fromUtf8(media);
    }
    return driver.default_page_size;
}

}  // namespace

CupsQueue::CupsQueue() = default;
CupsQueue::~CupsQueue() = default;

std::unique_ptr<CupsQueue> CupsQueue::learn(const QString& name, bool* unanswered) {
    std::unique_ptr<CupsQueue> q(new CupsQueue);
    {
        SchedulerLink link;
        q->dest_ = std::make_unique<DestInfo>(link, name);
        if (unanswered) *unanswered = link.not_answering();
    }
    if (!q->dest_->dest) return nullptr;
    QueueFacts& f = q->facts_;
    f.name = name;
    f.driver = driver_facts(name, q->raster_);
    f.driver.custom = custom_limits(*q->dest_, f.driver);
    f.resolution = queue_resolution(*q->dest_, f.driver);
    f.media = queue_media(*q->dest_);
    f.own_default = queue_own_default_media(*q->dest_, f.driver);
    return q;
}

int CupsQueue::dpi() const { return painted_dpi(facts_); }

std::optional<UserDefaults> CupsQueue::user_defaults(bool* unanswered) const {
    SchedulerLink link;
    const OwnedDest now(named_dest(link, facts_.name.toUtf8()));
    if (unanswered) *unanswered = link.not_answering();
    if (!now) return std::nullopt;
    QueueOptions options = user_queue_options(now.get());
    QString media = user_default_media(options);
    return UserDefaults{std::move(media), std::move(options)};
}

std::optional<cups_page_header2_t> CupsQueue::raster_header(const JobOrder& order, int copies) const {
    if (!raster_) return std::nullopt;
    CupsOptions options;
    label_job_options(order.user_options, order.media.toUtf8(), copies, options);
    return raster_->page_header(options.count(), options.get());
}

bool CupsQueue::submit(QFile& document, const char* format, int copies, const JobOrder& order, QString* why,
                       int* id, bool* unanswered) const {
    if (!document.isOpen()) return false;
    const SchedulerLink link;
    http_t* http = link.http();
    const auto said = [why, unanswered, &link] {
        if (why) *why = QString::fromUtf8(cupsLastErrorString());
        if (unanswered) *unanswered = link.not_answering();
    };
    if (!http) {
        said();
        return false;
    }
    cups_dest_t* dest = dest_->dest;
    cups_dinfo_t* info = dest_->info;
    CupsOptions options;
    label_job_options(order.user_options, order.media.toUtf8(), copies, options);
    const QByteArray title =
        (order.title.isEmpty() ? QCoreApplication::applicationName() : order.title).toUtf8();
    // An attribute the queue ignores still prints: any successful status will do.
    const auto succeeded = [](ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; };
    int job = 0;
    const bool created = succeeded(
        cupsCreateDestJob(http, dest, info, &job, title.constData(), options.count(), options.get()));
    if (!created) {
        said();
        return false;
    }
    const bool started = cupsStartDestDocument(http, dest, info, job, title.constData(), format, 0, nullptr,
                                               1) == HTTP_STATUS_CONTINUE;
    bool ok = started;
    char buffer[65536];
    for (qint64 got; ok && (got = document.read(buffer, sizeof buffer)) > 0;)
        ok = cupsWriteRequestData(http, buffer, size_t(got)) == HTTP_STATUS_CONTINUE;
    if (started) ok = succeeded(cupsFinishDestDocument(http, dest, info)) && ok;
    if (!ok) {
        // Read before the cancel's own answer replaces it.
        said();
        if (!link.not_answering()) cupsCancelDestJob(http, dest, job);
    } else if (id) {
        *id = job;
    }
    return ok;
}

bool CupsQueue::set_user_default_media(const QString& paper) const {
    const QByteArray name = facts_.name.toUtf8();
    const QByteArray media = paper.toUtf8();
    SchedulerLink link;
    {
        const CupsDests dests(link);
        cups_dest_t* dest = dests.find(name.constData());
        if (!dest) return false;
        // A PageSize left over from an older setting would fight the new media.
        dest->num_options = cupsRemoveOption("PageSize", dest->num_options, &dest->options);
        dest->num_options = cupsAddOption(CUPS_MEDIA, media.constData(), dest->num_options, &dest->options);
        if (!dests.save()) return false;
    }
    const OwnedDest check(named_dest(link, name));
    return check && user_default_media(user_queue_options(check.get())) == paper;
}

}  // namespace print
