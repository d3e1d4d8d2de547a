#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "support/patience.h"
#include "support/scoped_env.h"

// A CUPS scheduler of the test's own, in a temporary folder, with label queues
// made from the project's PPDs and file devices: a job printed on a PDF queue
// (cups/parumoka-label-203.ppd, -300.ppd) lands as a PDF in output_folder(), one
// printed on a raster queue (cups/parumoka-raster-*.ppd) as the CUPS raster a
// thermal label driver would get; one on a CUPS driver (add_driver_queue) as
// what that driver sends the printer. Like the session queue of scripts/run,
// it serves the user who starts it and nobody else (cups/cupsd.conf.in): its
// one socket is in a folder only that user may enter.
//
//   CupsScheduler& cups = CupsScheduler::shared();
//   ASSERT_TRUE(cups.start()) << cups.error();        // once per test binary
//   cups.add_queue("label_412v", 203);                // more queues when needed
//   cups.add_raster_queue("raster_203", "203");       // from parumoka-raster-203.ppd
//   ... print to cups.queue_names()[0] ...
//   auto pdf = cups.wait_for_job_pdf("parumoka_label_203");
//   auto raster = cups.wait_for_job_output("raster_203");
//
// start() points CUPS_SERVER at the scheduler: start it before the first
// printer session is made. Whatever the process called before, libcups keeps
// the user's and the system's lpoptions inside the scheduler's folder (so the
// per-user default papers the tests write are this run's alone, and go with it).
// HOME and CUPS_SERVERROOT point there too for the programs the tests start;
// stop() puts all three back.
// The scheduler is stopped by pid when the object goes, at exit, and on
// SIGINT/SIGTERM/SIGABRT/SIGSEGV; it also gets SIGTERM when the test dies.
class CupsScheduler {
  public:
    struct Queue {
        QString name;
        int dpi = 203;  // 203 or 300: which PPD the queue is made from
    };
    // The queues start() makes unless told otherwise.
    static QList<Queue> default_queues();

    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // One scheduler for the whole test binary, started on first use.
    static CupsScheduler& shared();

    // Starts the scheduler (once) and makes the queues; false with error().
    bool start(const QList<Queue>& queues = default_queues());
    bool running() const { return pid_ > 0; }
    int pid() const { return pid_; }  // the scheduler's process (its CPU time, its filters')
    // Adds a queue when it is not there yet.
    bool add_queue(const QString& name, int dpi);
    // A raster queue from cups/parumoka-raster-RESOLUTION.ppd ("203", "300", "300x600"),
    // or, for a head with no file there ("133", "600"), the 203 dpi file at that resolution.
    bool add_raster_queue(const QString& name, const QString& resolution);
    // A queue on one of CUPS' own drivers, as a shop adds its label printer
    // ("drv:///sample.drv/zebraep2.ppd"); its jobs land as the printer language
    // the driver writes (output_file() ends in ".prn").
    bool add_driver_queue(const QString& name, const QString& model);
    // A queue whose jobs go to a backend of the test's own: kCheckedFiles
    // writes each job into output_file(name) as a shop's backend does,
    // checking every write and saying why one failed in an ERROR: line (with
    // limit_output() the file can grow only so far, as on a disk that fills);
    // kFailingBackend fails every job with an ERROR: line of its own,
    // kFailingBackendSays, after the seconds output_file(name) + ".delay" holds
    // when there is such a file. `driver` is one of CUPS' drivers
    // ("drv:///sample.drv/zebraep2.ppd") or a PPD in cups/ by its file name.
    static const QString kCheckedFiles;
    static const QString kFailingBackend;
    static const QString kFailingBackendSays;
    bool add_backend_queue(const QString& name, const QString& backend, const QString& driver);
    // The checked files backend's jobs on the queue may write no more than
    // `bytes` from now on; -1 lifts the limit.
    bool limit_output(const QString& queue, qint64 bytes);
    // A PDF queue from one of the PPDs in cups/, by its file name.
    bool add_queue_from(const QString& name, const QString& ppd);
    // Sets queue defaults the way `lpadmin -p NAME -o OPTION=VALUE` does.
    bool set_queue_options(const QString& name, const QStringList& options);
    void stop();

    QString error() const { return error_; }
    QStringList queue_names() const { return queues_; }
    QString server() const;  // the scheduler's socket, what CUPS_SERVER holds
    QString folder() const;  // the scheduler's own folder
    QString output_folder() const;
    // Where a queue's file device writes; each job overwrites the last one.
    QString output_file(const QString& queue) const;

    // Waits for the next job of the queue (one newer than the last one
    // returned) to finish and returns a copy of what it printed (PDF or
    // raster), named after the job; nothing when it failed or did not finish
    // in time, with error() saying which. The scheduler's own waits (its
    // start, lpadmin) have kPatienceMs too.
    std::optional<QString> wait_for_job_output(const QString& queue, int timeout_ms = kPatienceMs);
    std::optional<QString> wait_for_job_pdf(const QString& queue, int timeout_ms = kPatienceMs) {
        return wait_for_job_output(queue, timeout_ms);
    }

    // Waits until every job of the queue newer than the last one returned
    // has ended, and counts those that printed; the waits after look past
    // them all. -1, with error(), when they did not end in kPatienceMs.
    // "Nothing printed" is this being 0: a job still on its way is waited for.
    int ended_jobs_printed(const QString& queue);

    // The highest number of a job the queue has had, 0 when it has had none.
    static int newest_job(const QString& queue);

    // The attributes the scheduler keeps for the job wait_for_job_output last
    // returned on the queue (what the job asked for: "copies", "print-scaling",
    // "media", ...), each as its text; empty when there is none.
    QHash<QString, QString> last_job_attributes(const QString& queue) const;

  private:
    bool run_lpadmin(const QStringList& args);
    bool add_queue_at(const QString& name, const QString& ppd);
    QString raster_ppd_at(const QString& resolution);

    bool made_folder_ = false;
    // What start() points at the scheduler, put back when it stops.
    std::optional<ScopedEnv> server_env_, home_env_, server_root_env_;
    int pid_ = -1;
    QStringList queues_;
    QStringList raster_queues_;
    QStringList driver_queues_;
    QHash<QString, int> last_job_;
    QString error_;
};
