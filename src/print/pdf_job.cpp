#include "print/pdf_job.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>

#include "platform/unique_fd.h"

namespace print {

// Qt writes each page object with "/Type /Page" on a line of its own; the
// page tree's "/Type /Pages" is no page.
bool pdf_has_page(const QByteArray& pdf) {
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (at + 11 < pdf.size() && (pdf[at + 11] == '\n' || pdf[at + 11] == ' ')) return true;
    return false;
}
namespace {

// Qt's PDF writer reports no write that failed (a full disk, a size limit):
// such a spool lacks its end or its cross-reference table, and the printer
// would be sent half a label while the run reports success.
bool spooled_whole(QFile& pdf) {
    constexpr qint64 kTail = 64;
    if (pdf.size() < kTail || !pdf.seek(pdf.size() - kTail)) return false;
    const QByteArray tail = pdf.read(kTail);
    const qsizetype start = tail.lastIndexOf("startxref\n");
    if (start < 0 || !tail.endsWith("%%EOF\n")) return false;
    bool number = false;
    const qint64 xref = tail.mid(start + 10, tail.size() - start - 10 - 6).trimmed().toLongLong(&number);
    return number && xref > 0 && pdf.seek(xref) && pdf.read(4) == "xref";
}

bool spool_has_page(QFile& pdf) { return pdf.seek(0) && pdf_has_page(pdf.readAll()); }

// The spool has no name in the temporary folder: nothing of it is left
// there however the program ends, asked to by SIGTERM or killed. A file
// system that keeps no unnamed files gets it in memory.
platform::UniqueFd unnamed_spool() {
    platform::UniqueFd fd(
        ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd && (errno == EOPNOTSUPP || errno == EISDIR))
        fd.reset(::memfd_create("parumoka-job", MFD_CLOEXEC));
    return fd;
}

}  // namespace

// Qt's file tells a write the system refused as an "unknown error"; the
// system's own reason is what errno holds just after it.
class SpoolFile final : public QFile {
  public:
    const QString& failure() const { return failure_; }
    // Everything written is on the file; false (and failure() says why) when it is not.
    bool written() {
        flush();
        note();
        return failure_.isEmpty();
    }

  protected:
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 written = QFile::writeData(data, len);
        note();
        return written;
    }

  private:
    void note() {
        if (failure_.isEmpty() && error() != QFileDevice::NoError)
            failure_ = system_words(errno != 0 ? errno : EIO);
    }
    QString failure_;
};

PdfJob::PdfJob() = default;

PdfJob::~PdfJob() {
    // The spool goes with its file; nothing was sent.
    if (painter_) painter_->end();
}

std::unique_ptr<PdfJob> PdfJob::spool(const JobPage& page, SendDocument send, QString* why) {
    platform::UniqueFd fd = unnamed_spool();
    const auto fail = [why](const QString& words) -> std::unique_ptr<PdfJob> {
        if (why) *why = words;
        return nullptr;
    };
    if (!fd) return fail(system_words(errno));
    std::unique_ptr<PdfJob> job(new PdfJob);
    auto device = std::make_unique<SpoolFile>();
    if (!device->open(fd.get(), QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
        return fail(device->errorString());
    fd.release();
    // A PDF writer, not a QPrinter: a QPrinter looks for the default
    // printer (and the network's printers) every time it is made.
    auto writer = std::make_unique<QPdfWriter>(device.get());
    writer->setCreator(QCoreApplication::applicationName());
    writer->setResolution(page.dpi);
    writer->setPageLayout(QPageLayout(page_within_medium(page.paper_mm, page.media), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) return fail(device->failure());
    job->device_ = std::move(device);
    job->writer_ = std::move(writer);
    job->painter_ = std::move(painter);
    job->paper_ = page;
    job->send_ = std::move(send);
    turn_page(*job->painter_, page.landscape,
              page_height_dots(job->writer_->pageLayout().pageSize(), page.dpi));
    return job;
}

QPainter* PdfJob::painter() { return painter_.get(); }

bool PdfJob::new_page(const JobPage& page) {
    if (!painter_ || !same_paper(page, paper_) || !writer_->newPage()) return false;
    turn_page(*painter_, page.landscape, page_height_dots(writer_->pageLayout().pageSize(), page.dpi));
    return true;
}

bool PdfJob::finish(int copies) {
    if (!painter_) return false;
    bool ok = painter_->end();
    painter_.reset();
    writer_.reset();
    if (!device_->written()) {
        failure_ = device_->failure();
        ok = false;
    }
    ok = ok && spooled_whole(*device_) && spool_has_page(*device_) && device_->seek(0) &&
         send_(*device_, CUPS_FORMAT_PDF, copies);
    device_.reset();
    return ok;
}

}  // namespace print
