/*
 * Helpers for tests that print labels through a test CUPS scheduler. They read ink from a label
 * image, count a queue's jobs, edit a user's saved per-queue options and count a PPD's stock
 * sizes. LabelDriver::print fills the fixture's job, selects the queue (optionally under a
 * file-size limit), renders and ends the document, then waits for the scheduler's output. For EPL2
 * it turns that output back into a PNG and a greyscale image. raster_ppd and add_ppd_queue build a
 * queue from an edited copy of the project's raster PPD.
 */
#include "label_driver.h"

namespace label_driver {

QRect ink_bounds(const QImage& label) {
    QRect bounds;
    for (int y = 0; y < label.height(); ++y) {
        // Reads one byte per pixel, so the image must be 8-bit greyscale, as print makes it; any
        // byte below 128 counts as ink, and an image with none gives an empty QRect.
        const uchar* line = label.constScanLine(y);
        for (int x = 0; x < label.width(); ++x)
            if (line[x] < 128) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

int jobs_of(const QString& queue) {
    cups_job_t* jobs = nullptr;
    // All jobs, finished ones too, so print can compare a later count against jobs_before.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

bool set_user_option(const QString& queue, const char* name, const QString& value) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* dest = cupsGetDest(queue.toUtf8().constData(), nullptr, count, dests);
    bool ok = false;
    if (dest) {
        // Both calls return the new option count, which must replace num_options; an empty value
        // removes the option instead of saving it empty.
        dest->num_options = value.isEmpty() ? cupsRemoveOption(name, dest->num_options, &dest->options)
                                            : cupsAddOption(name, value.toUtf8().constData(),
                                                            dest->num_options, &dest->options);
        // Writes the whole destination list back; 0 means it was saved.
        ok = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    }
    cupsFreeDests(count, dests);
    return ok;
}

bool set_user_media(const QString& queue, const QString& media) {
    // PageSize is cleared first so media is the only saved stock; if clearing fails, media is not
    // set.
    return set_user_option(queue, "PageSize", {}) && set_user_option(queue, "media", media);
}

int driver_stocks(const QString& queue) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The scheduler hands out a temporary copy of the PPD, deleted after reading; -1 means no PPD
    // or an unreadable one.
    const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData());
    if (!file) return -1;
    int stocks = -1;
    if (ppd_file_t* ppd = ppdOpenFile(file)) {
        stocks = 0;
        // Each size except the custom one counts, e.g. three sizes with one named "Custom" give 2.
        for (int i = 0; i < ppd->num_sizes; ++i) stocks += std::strcmp(ppd->sizes[i].name, "Custom") != 0;
        ppdClose(ppd);
    }
    ::unlink(file);
    return stocks;
#pragma GCC diagnostic pop
}

QString first_line(const QString& message) { return message.section(QChar(u'\r'), 0, 0); }

LabelDriver::Printed LabelDriver::print(const QString& queue, const QString& format, int x, int y,
                                        const QString& name, bool epl2, rlim_t file_limit) {
    Printed out;
    fill_product(job, format);
    // The 28x38 format carries no barcode.
    job.label_fields[slot::barcode] = format == render::kFormat28x38 ? QString() : kCode;
    job.label_fields[slot::recycle_mark] = QStringLiteral("なし");
    // Both orientations get the same offsets, so one call serves either format.
    job.portrait_origin_x = job.landscape_origin_x = x;
    job.portrait_origin_y = job.landscape_origin_y = y;
    job.print_mode = 1;
    auto session = print::make_cups_printer_session();
    const auto select = [&] { EXPECT_TRUE(session->select_printer(queue)); };
    if (file_limit == 0)
        select();
    else
        EXPECT_TRUE(with_file_limit(file_limit, select));
    // The medium as it feeds, upright: what the driver's rows run along.
    const double medium_height_twips = std::max(session->page_width_twips(), session->page_height_twips());
    out.jobs_before = jobs_of(queue);
    render::WindowTargets targets(*session);
    render::LabelRun run{job, *session, targets};
    compose::run_label_job(run);
    const render::DocumentEnd ended = targets.printer_page().end_document();
    out.sent = ended.sent;
    out.refusal = ended.why;
    if (!out.sent) return out;
    if (!epl2) {
        if (wait_for_output) {
            EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(queue));
        }
        return out;
    }
    const auto file = CupsScheduler::shared().wait_for_job_output(queue);
    if (!file) {
        ADD_FAILURE() << "no job came out of " << queue.toStdString();
        return out;
    }
    // Twips to head rows: 65 mm is about 3685 twips, which at 203 dpi gives lround(519.5) = 519
    // rows.
    const int rows = static_cast<int>(std::lround(medium_height_twips * session->dpi_y() / 1440.0));
    const QStringList pngs = epl2_to_png(*file, test_output_dir(), name, rows);
    if (pngs.isEmpty()) {
        ADD_FAILURE() << "no label in " << file->toStdString();
        return out;
    }
    out.png = pngs[0];
    // Greyscale8 suits ink_bounds' one-byte-per-pixel reading.
    out.label = QImage(pngs[0]).convertToFormat(QImage::Format_Grayscale8);
    return out;
}

QByteArray raster_ppd(const std::function<void(QByteArray&)>& spoil) {
    QFile in(QStringLiteral(PARUMOKA_CUPS_DIR "/parumoka-raster-203.ppd"));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    // Turns the default stock to 45 x 65 mm in each of the four defaults before spoil edits the
    // text.
    for (const char* key : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"})
        text.replace("*Default" + QByteArray(key) + ": 65x45mm", "*Default" + QByteArray(key) + ": 45x65mm");
    spoil(text);
    return text;
}

bool add_ppd_queue(const QString& queue, const QByteArray& ppd, const QString& file) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(ppd) != ppd.size()) return false;
    out.close();
    CupsScheduler& cups = CupsScheduler::shared();
    // The queue, device and file go in as the script's $0 to $3 rather than spliced into its text;
    // "ok" is echoed only when lpadmin succeeds.
    const QString code = run_tool(QStringLiteral("sh"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("/usr/sbin/lpadmin -h \"$0\" -p \"$1\" -E -v \"file:$2\" "
                                                  "-P \"$3\" -o printer-is-shared=false && echo ok"),
                                   cups.server(), queue, cups.output_file(queue), file});
    return code == QStringLiteral("ok");
}

long peak_mib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
    return u.ru_maxrss / 1024;
}

}  // namespace label_driver
