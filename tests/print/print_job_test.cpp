#include "print/print_job.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "print/cups_owned.h"
#include "print/pdf_job.h"
#include "print/raster_job.h"
#include "print/raster_writer.h"
#include "support/patience.h"
#include "support/raster_driver_file.h"
using namespace print;

namespace {

const JobPage kLabel{QSizeF(45, 65), QStringLiteral("45x65mm"), 203, false};

SendDocument counting(int* sent) {
    return [sent](QFile&, const char*, int) {
        ++*sent;
        return true;
    };
}

// Only a page object counts as a page: the page tree ("/Type /Pages") does
// not, nor a "/Type /Page" cut off at the end of the spool.
TEST(PdfJob, ASpoolCountsAsPrintedOnlyWithAPageObject) {
    const struct {
        const char* pdf;
        bool page;
    } cases[] = {
        {"%PDF-1.4\n1 0 obj\n<<\n/Type /Page\n/Parent 2 0 R\n>>\nendobj\n", true},
        {"<< /Type /Page /MediaBox [0 0 128 184] >>", true},
        {"%PDF-1.4\n2 0 obj\n<<\n/Type /Pages\n/Kids []\n/Count 0\n>>\nendobj\n", false},
        {"<< /Type /Pages /Kids [] >>", false},
        {"/Type /Pages\n/Type /Page\n", true},
        {"/Type /Page", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pdf_has_page(QByteArray(c.pdf)), c.page) << c.pdf;
}

// A document is one stock on either way out: a page on another paper ends the job.
TEST(PrintJob, APageOnAnotherPaperIsRefusedByEitherWayOut) {
    CupsOptions options;
    options.add("media", "45x65mm");
    const std::unique_ptr<RasterDriver> driver =
        raster_driver_of(QStringLiteral(PARUMOKA_CUPS_DIR "/parumoka-raster-203.ppd"));
    ASSERT_NE(driver, nullptr);
    const std::optional<cups_page_header2_t> header = driver->page_header(options.count(), options.get());
    ASSERT_TRUE(header.has_value());

    int sent = 0;
    std::unique_ptr<PrintJob> jobs[] = {PdfJob::spool(kLabel, counting(&sent)),
                                        RasterJob::begin(*header, kLabel, counting(&sent))};
    JobPage other = kLabel;
    other.paper_mm = QSizeF(40, 28);
    other.media = QStringLiteral("40x28mm");
    JobPage turned = kLabel;
    turned.landscape = true;
    for (const std::unique_ptr<PrintJob>& job : jobs) {
        ASSERT_NE(job, nullptr);
        job->painter()->fillRect(QRect(10, 10, 40, 40), Qt::black);
        EXPECT_TRUE(job->new_page(turned));
        job->painter()->fillRect(QRect(10, 10, 40, 40), Qt::black);
        EXPECT_FALSE(job->new_page(other));
    }
    EXPECT_EQ(sent, 0);
}

// A spool the system will not make is refused in the system's words, on
// either way out: the shop is told why no label came. No descriptor can be
// opened past the lowest free one while the limit is lowered to it.
TEST(PrintJob, ASpoolThatCannotBeMadeSaysWhy) {
    const std::optional<cups_page_header2_t> header = [] {
        CupsOptions options;
        options.add("media", "45x65mm");
        const std::unique_ptr<RasterDriver> driver =
            raster_driver_of(QStringLiteral(PARUMOKA_CUPS_DIR "/parumoka-raster-203.ppd"));
        return driver ? driver->page_header(options.count(), options.get()) : std::nullopt;
    }();
    ASSERT_TRUE(header.has_value());
    // The undefined-behaviour sanitizer checks a job's type by probing its
    // memory through a pipe the first time it meets the type: with no
    // descriptor left that probe fails, and the check with it, before the job
    // has tried its spool. A job of each kind made first keeps it from probing.
    {
        int sent = 0;
        ASSERT_NE(PdfJob::spool(kLabel, counting(&sent)), nullptr);
        ASSERT_NE(RasterJob::begin(*header, kLabel, counting(&sent)), nullptr);
    }
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    QString pdf_why, raster_why;
    std::unique_ptr<PrintJob> pdf, raster;
    rlimit none = old;
    none.rlim_cur = rlim_t(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    {
        int sent = 0;
        pdf = PdfJob::spool(kLabel, counting(&sent), &pdf_why);
        raster = RasterJob::begin(*header, kLabel, counting(&sent), &raster_why);
    }
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(pdf, nullptr);
    EXPECT_EQ(raster, nullptr);
    const QString words = QString::fromLocal8Bit(std::strerror(EMFILE));
    EXPECT_EQ(pdf_why.toStdString(), words.toStdString());
    EXPECT_EQ(raster_why.toStdString(), words.toStdString());
}

// The file descriptors of a process that lead into `folder`.
QStringList open_files_in(qint64 pid, const QString& folder) {
    QStringList found;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget().startsWith(folder + u'/')) found << fd.symLinkTarget();
    return found;
}

// The program asked to end while a label is being spooled (SIGTERM: a log-out,
// a shutdown) leaves nothing of it in the temporary folder. The child is this
// binary again, holding a PDF job open until it is told to end.
TEST(PdfSpool, NothingOfItIsLeftWhenTheProgramIsAskedToEnd) {
    if (qEnvironmentVariableIsSet("PARUMOKA_SPOOL_CHILD")) {
        const std::unique_ptr<PdfJob> job =
            PdfJob::spool(kLabel, [](QFile&, const char*, int) { return true; });
        if (!job) std::_Exit(2);
        job->painter()->fillRect(QRect(10, 10, 40, 40), Qt::black);
        job->new_page(kLabel);
        std::printf("spooling\n");
        std::fflush(stdout);
        for (;;) ::pause();
    }
    QTemporaryDir tmp, runtime;
    ASSERT_TRUE(tmp.isValid() && runtime.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARUMOKA_SPOOL_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    // Qt would make its runtime folder in the temporary one.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PdfSpool.NothingOfItIsLeftWhenTheProgramIsAskedToEnd")});
    ASSERT_TRUE(child.waitForStarted(kPatienceMs)) << "the spooling copy of the test never started";
    QByteArray said;
    while (!said.contains("spooling\n") && child.waitForReadyRead(kPatienceMs))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("spooling\n")) << said.toStdString();
    // The spool is in the folder it was given while the job lasts.
    EXPECT_FALSE(open_files_in(child.processId(), tmp.path()).isEmpty());
    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(kPatienceMs));
    EXPECT_EQ(
        QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

}  // namespace

namespace {

// The program in a Japanese locale: the system speaks Japanese, while a
// scheduler's backend may still speak English. Both tell of no room, and
// the other common causes alike.
TEST(SystemCause, TheCommonCausesInAJapaneseLocaleAsInC) {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/ja_JP")))
        GTEST_SKIP() << "this machine has no Japanese locale source (Debian's locales package)";
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    QProcess make;
    make.start(QStringLiteral("localedef"), {"-i", "ja_JP", "-f", "UTF-8", locales.filePath("ja_JP.UTF-8")});
    ASSERT_TRUE(make.waitForFinished(-1)) << "localedef did not end";
    ASSERT_TRUE(QFileInfo::exists(locales.filePath("ja_JP.UTF-8/LC_MESSAGES")))
        << make.readAllStandardError().toStdString();
    const QByteArray old_path = qgetenv("LOCPATH");
    const bool had_path = qEnvironmentVariableIsSet("LOCPATH");
    const std::string old_locale = std::setlocale(LC_ALL, nullptr);
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool japanese = std::setlocale(LC_ALL, "ja_JP.UTF-8") != nullptr;
    const QString room = system_words(ENOSPC);
    const QString local_room = QStringLiteral("write error: ") + room;
    struct Case {
        QString words;
        SystemCause cause;
    };
    const Case cases[] = {
        {local_room, SystemCause::NoRoom},
        {"write error: No space left on device", SystemCause::NoRoom},
        {"dd: Disk quota exceeded", SystemCause::NoRoom},
        {system_words(EACCES), SystemCause::NoPermission},
        {"cannot create: Permission denied", SystemCause::NoPermission},
        {system_words(ENOENT), SystemCause::NoSuchFolder},
        {"The label printer's head is open", SystemCause::Other},
    };
    std::vector<SystemCause> got;
    for (const Case& c : cases) got.push_back(system_cause(c.words));
    std::setlocale(LC_ALL, old_locale.c_str());
    if (had_path)
        qputenv("LOCPATH", old_path);
    else
        qunsetenv("LOCPATH");
    ASSERT_TRUE(japanese) << "the locale made did not load";
    // The system spoke Japanese: the English words are not its own.
    EXPECT_NE(room.toStdString(), "No space left on device");
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(int(got[i]), int(cases[i].cause)) << cases[i].words.toStdString();
}

}  // namespace
