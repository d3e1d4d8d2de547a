#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <cmath>

#include "compose/label_run.h"
#include "print/printer.h"
#include "render/label_job.h"
#include "render/window_targets.h"
#include "support/cups_scheduler.h"
#include "support/labels/sample_label.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// The bytes a label printer gets for every format, held by their digests in
// label_digests.txt: a change to the labels (a bar, a digit, a dot of text
// moved) fails the label's own case here even when every label still scans.
// The raster queues keep the program's own raster, the label drivers send
// what their printer reads, the PDF queue keeps the PDF (its date and ID
// masked).
//
// Renewing the digests is a deliberate step, for a change to the labels that
// is meant: ./scripts/renew-label-digests (which runs this test with
// PARUMOKA_RENEW_LABEL_DIGESTS=1, and then it rewrites the file), look at what
// changed, and commit label_digests.txt in a commit of its own that says why
// the labels changed.
namespace {

struct Queue {
    QString name;
    QString raster;  // the raster test queue's resolution
    QString model;   // else one of CUPS' own label drivers; neither: the PDF queue
    QSizeF stock;    // the medium the labels go on, in millimetres
};

const Queue kQueues[] = {
    {"bytes_203", "203", {}, QSizeF(45, 65)},
    {"bytes_300", "300", {}, QSizeF(45, 65)},
    {"bytes_300x600", "300x600", {}, QSizeF(45, 65)},
    // The drivers' own 2.25 x 4 inch stock holds both the upright and the turned label.
    {"bytes_epl2", {}, "drv:///sample.drv/zebraep2.ppd", QSizeF(57.15, 101.6)},
    {"bytes_zpl", {}, "drv:///sample.drv/zebra.ppd", QSizeF(57.15, 101.6)},
    {"parumoka_label_203", {}, {}, QSizeF(45, 65)},
};

// Every format, with a JAN-13 and a JAN-8 on each that carries a barcode.
struct Label {
    QString format;
    QString code;
    const char* name;
};
const Label kLabels[] = {{render::kFormatPortrait, "4901234567894", "portrait-jan13"},
                         {render::kFormatLandscape, "4569951116179", "landscape-jan13"},
                         {render::kFormatPortrait, "49123456", "portrait-jan8"},
                         {render::kFormatLandscape, "45678905", "landscape-jan8"},
                         {render::kFormat28x38, "", "28x38"}};

QString digests_file() { return QStringLiteral(PARUMOKA_LABEL_DIGESTS); }

// "NAME DIGEST" a line, in the order the test prints them.
QMap<QString, QString> read_digests() {
    QMap<QString, QString> kept;
    QFile file(digests_file());
    if (!file.open(QIODevice::ReadOnly)) return kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2) kept.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
    }
    return kept;
}

// A PDF names the moment it was made and an ID drawn from it; the rest is the label.
QByteArray masked_pdf(QByteArray pdf) {
    static const QRegularExpression date(QStringLiteral(R"(/(CreationDate|ModDate)\s*\([^)]*\))"));
    static const QRegularExpression id(QStringLiteral(R"(/ID\s*\[\s*<[0-9A-Fa-f]*>\s*<[0-9A-Fa-f]*>\s*\])"));
    QString text = QString::fromLatin1(pdf);
    text.replace(date, QStringLiteral("/\\1 (masked)"));
    text.replace(id, QStringLiteral("/ID [<masked> <masked>]"));
    return text.toLatin1();
}

class LabelBytes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        bool ok = cups.start();
        for (const Queue& q : kQueues) {
            if (!q.raster.isEmpty())
                ok = ok && cups.add_raster_queue(q.name, q.raster);
            else if (!q.model.isEmpty())
                ok = ok && cups.add_driver_queue(q.name, q.model);
        }
        ASSERT_TRUE(ok) << cups.error().toStdString();
    }

    // The bytes the queue's printer got for the label, on the queue's stock.
    std::optional<QByteArray> print(const Queue& q, const Label& l) {
        fill_printed_label(job, l.format, l.code);
        job.print_mode = 1;
        auto session = print::make_cups_printer_session();
        if (!session->select_printer(q.name)) return std::nullopt;
        bool stock = false;
        const print::PaperCatalog papers = session->papers();
        for (const auto& paper : papers.entries())
            if (std::abs(paper.size_mm.width() - q.stock.width()) < 0.01 &&
                std::abs(paper.size_mm.height() - q.stock.height()) < 0.01)
                stock = session->select_paper(paper.number);
        EXPECT_TRUE(stock) << q.name.toStdString() << " has no stock of " << q.stock.width() << "x"
                           << q.stock.height();
        render::WindowTargets targets(*session);
        render::LabelRun run{job, *session, targets};
        compose::run_label_job(run);
        if (!session->end_document()) return std::nullopt;
        const auto out = CupsScheduler::shared().wait_for_job_output(q.name);
        if (!out) return std::nullopt;
        QFile file(*out);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    render::LabelJob job;
};

TEST_F(LabelBytes, EveryLabelOnEveryQueueIsTheBytesItWas) {
    const bool renew = qEnvironmentVariableIsSet("PARUMOKA_RENEW_LABEL_DIGESTS");
    const QMap<QString, QString> kept = read_digests();
    QByteArray renewed;
    QStringList made;
    for (const Queue& q : kQueues) {
        for (const Label& l : kLabels) {
            const QString name = q.name + QLatin1Char('-') + QLatin1String(l.name);
            SCOPED_TRACE(name.toStdString());
            std::optional<QByteArray> bytes = print(q, l);
            ASSERT_TRUE(bytes.has_value()) << name.toStdString() << " did not print";
            const bool pdf = q.raster.isEmpty() && q.model.isEmpty();
            if (pdf) bytes = masked_pdf(*bytes);
            const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
            made << name;
            renewed += (name + QLatin1Char(' ') + digest + QLatin1Char('\n')).toUtf8();
            if (renew) continue;
            if (digest != kept.value(name)) {
                // Kept for a look at what changed.
                QFile out(QDir(test_output_dir()).filePath(name + (pdf ? ".pdf" : ".prn")));
                if (out.open(QIODevice::WriteOnly)) out.write(*bytes);
                ADD_FAILURE() << "the label " << name.toStdString() << " is not the bytes it was ("
                              << (kept.contains(name) ? "digest " + kept.value(name).toStdString()
                                                      : std::string("no digest kept"))
                              << ", now " << digest.toStdString() << "); kept as "
                              << out.fileName().toStdString();
            }
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    if (renew) {
        QFile file(digests_file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(renewed) == renewed.size())
            << "cannot write " << digests_file().toStdString();
        std::printf("renewed %lld label digests in %s\n", static_cast<long long>(made.size()),
                    qPrintable(digests_file()));
        return;
    }
    for (auto it = kept.begin(); it != kept.end(); ++it)
        EXPECT_TRUE(made.contains(it.key())) << "a digest for no label printed: " << it.key().toStdString();
}

}  // namespace
