#include "print/raster_job.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QPainter>
#include <cerrno>

#include "print/raster_writer.h"

namespace print {

std::unique_ptr<RasterJob> RasterJob::begin(const cups_page_header2_t& header, const JobPage& page,
                                            SendDocument send, QString* why) {
    std::unique_ptr<RasterJob> job(new RasterJob);
    // The spool is a file in memory: a job's raster is tens of kilobytes a
    // label and never needs the disk.
    job->fd_.reset(::memfd_create("parumoka-job", MFD_CLOEXEC));
    if (!job->fd_) {
        if (why) *why = system_words(errno);
        return nullptr;
    }
    // The writer's stream is uncompressed: finish() knows from the bytes the
    // writer counted what the spool must come to.
    job->writer_ = std::make_unique<RasterWriter>(job->fd_.get(), header, page.dpi);
    if (!job->writer_->ok()) return nullptr;
    job->send_ = std::move(send);
    job->paper_ = page;
    job->page_height_ = page_height_dots(page_within_medium(page.paper_mm, page.media), page.dpi);
    if (!job->begin_page(page.landscape)) return nullptr;
    return job;
}

RasterJob::~RasterJob() {
    if (painter_) painter_->end();
    // The stream ends before its file goes.
    writer_.reset();
}

bool RasterJob::begin_page(bool landscape) {
    page_ = writer_->blank_page();
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&page_)) return false;
    painter_ = std::move(painter);
    turn_page(*painter_, landscape, page_height_);
    return true;
}

QPainter* RasterJob::painter() { return painter_.get(); }

// The page header, and with it the page's size, is the document's.
bool RasterJob::new_page(const JobPage& page) {
    if (!painter_ || !same_paper(page, paper_)) return false;
    painter_->end();
    painter_.reset();
    pages_.push_back(writer_->pack_page(page_));
    return begin_page(page.landscape);
}

bool RasterJob::finish(int copies) {
    if (!painter_) return false;
    painter_->end();
    painter_.reset();
    pages_.push_back(writer_->pack_page(page_));
    page_ = QImage();
    // The copies go in the stream as the scheduler makes them of a PDF
    // (collated, each page its own label); given a raster, it makes none,
    // and a label driver asked for copies in the page header would feed
    // them uncollated.
    bool ok = true;
    for (int copy = 0; ok && copy < copies; ++copy)
        for (const QByteArray& page : pages_) ok = ok && writer_->write_packed(page);
    if (!ok) failure_ = system_words(errno);
    pages_.clear();
    const qint64 bytes = writer_->stream_bytes();
    ok = writer_->close() && ok;
    writer_.reset();
    // A spool cut short is never sent as a label.
    struct stat written {};
    ok = ok && ::fstat(fd_.get(), &written) == 0 && written.st_size == bytes &&
         ::lseek(fd_.get(), 0, SEEK_SET) == 0;
    QFile spool;
    if (ok)
        ok = spool.open(fd_.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) &&
             send_(spool, "application/vnd.cups-raster", 1);
    return ok;
}

}  // namespace print
