#include "print/pdf_job.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

namespace print {
namespace {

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

}  // namespace

// Qt's file tells a write the system refused as an "unknown error"; the
// system's own reason is what errno holds just after it.
class SpoolFile final : public QFile {
  public:
    using QFile::QFile;
    const QString& failure() const { return failure_; }
    void close() override {
        QFile::close();
        note();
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
            failure_ = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
    }
    QString failure_;
};

PdfJob::PdfJob() = default;

PdfJob::~PdfJob() {
    // The spool goes with the temporary file; nothing was sent.
    if (painter_) painter_->end();
}

std::unique_ptr<PdfJob> PdfJob::spool(const JobPage& page, SendDocument send, QString* why) {
    auto spool =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/parumoka-job-XXXXXX.pdf"));
    if (!spool->open()) {
        if (why) *why = spool->errorString();
        return nullptr;
    }
    spool->close();
    std::unique_ptr<PdfJob> job(new PdfJob);
    if (!job->begin(spool->fileName(), page)) {
        if (why) *why = job->failure_;
        return nullptr;
    }
    job->spool_ = std::move(spool);
    job->send_ = std::move(send);
    return job;
}

std::unique_ptr<PdfJob> PdfJob::to_file(const QString& file, const JobPage& page) {
    std::unique_ptr<PdfJob> job(new PdfJob);
    if (!job->begin(file, page)) return nullptr;
    return job;
}

bool PdfJob::begin(const QString& file, const JobPage& page) {
    // A PDF writer, not a QPrinter: a QPrinter looks for the default
    // printer (and the network's printers) every time it is made.
    auto device = std::make_unique<SpoolFile>(file);
    if (!device->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failure_ = device->errorString();
        return false;
    }
    auto writer = std::make_unique<QPdfWriter>(device.get());
    writer->setCreator(QCoreApplication::applicationName());
    writer->setResolution(page.dpi);
    writer->setPageLayout(QPageLayout(page_within_medium(page.paper_mm, page.media), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) return false;
    file_ = file;
    device_ = std::move(device);
    writer_ = std::move(writer);
    painter_ = std::move(painter);
    turn_page(*painter_, page.landscape, page_height_dots(writer_->pageLayout().pageSize(), page.dpi));
    return true;
}

QPainter* PdfJob::painter() { return painter_.get(); }

bool PdfJob::new_page(const JobPage& page) {
    if (!painter_) return false;
    writer_->setPageSize(page_within_medium(page.paper_mm, page.media));
    if (!writer_->newPage()) return false;
    turn_page(*painter_, page.landscape, page_height_dots(writer_->pageLayout().pageSize(), page.dpi));
    return true;
}

bool PdfJob::finish(int copies) {
    if (!painter_) return false;
    bool ok = painter_->end();
    painter_.reset();
    writer_.reset();
    device_->close();
    if (!device_->failure().isEmpty()) {
        failure_ = device_->failure();
        ok = false;
    }
    device_.reset();
    ok = ok && spooled_whole(file_) && pdf_has_page(file_);
    if (ok && send_) {
        QFile pdf(file_);
        ok = pdf.open(QIODevice::ReadOnly) && send_(pdf, CUPS_FORMAT_PDF, copies);
    }
    spool_.reset();
    return ok;
}

}  // namespace print
