/*
 * Runs a cupsd of the tests' own: start() makes a fresh folder tree, fills the configuration
 * templates, links CUPS' programs and two shell backends into its own bin folder, forks cupsd in
 * the foreground and polls its Unix socket until it answers. Queues are then added through
 * lpadmin, each pointed at a device file under out/ whose extension follows raster_queues_ and
 * driver_queues_. The job waits poll cupsGetJobs2 and keep the last job id each queue has handed
 * out in last_job_, so later waits look only at newer jobs. A file-level pid, shared with the
 * atexit and signal handlers, lets cupsd be stopped however the process ends, and stop() undoes
 * the environment, the process, the bookkeeping and the folder in that order.
 */
#include "support/cups_scheduler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "support/scoped_env.h"

namespace {

// The scheduler's folder, named once for the process and made when it starts.
const QString& scheduler_folder() {
    // Named on the first call and kept for the life of the process, so the client folders taken
    // before main and the scheduler started later share one path; ten random letters or digits
    // keep runs side by side apart.
    static const QString folder = [] {
        QString name = QDir::tempPath() + QStringLiteral("/parumoka-cups-");
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < 10; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
        return name;
    }();
    return folder;
}

// libcups takes HOME (the user's lpoptions) and CUPS_SERVERROOT (the system's
// lpoptions and client.conf) once for a thread, at its first call there, and
// keeps them however the environment changes later; a test binary calls it
// long before its scheduler starts (a paper looked up, a driver file read).
// Taken from the account, they would have every run of the tests beside
// another share, and leave behind, the user's default papers the tests
// write. So the main thread's libcups takes them here, before main, inside
// the scheduler's folder to be; the process keeps its own HOME until the
// scheduler starts (glibc keeps every value setenv gave, so the one libcups
// holds stays).
const bool cups_client_folders_taken = [] {
    // Runs during static initialisation, so the folder is named here first; the two ScopedEnv
    // objects hold the variables only while this lambda runs, while libcups keeps what it read.
    const QByteArray root = QFile::encodeName(scheduler_folder());
    const ScopedEnv home("HOME", (root + "/home").toStdString());
    const ScopedEnv server_root("CUPS_SERVERROOT", (root + "/client").toStdString());
    // A call with no other use here: it only makes the main thread's libcups set up its per-thread
    // settings while the two variables point inside the folder.
    cupsLastError();
    return true;
}();

// The running scheduler's pid, for the exit and signal handlers.
volatile sig_atomic_t running_pid = 0;

// Reads the pid once and clears it before signalling, so the atexit handler and a signal handler
// that both run signal a given pid at most once.
void kill_running() {
    pid_t pid = running_pid;
    if (pid <= 0) return;
    running_pid = 0;
    ::kill(pid, SIGTERM);
}

// Stops cupsd, then restores the default action and raises the same signal again, so the process
// still ends as that signal would have ended it.
void on_fatal_signal(int sig) {
    kill_running();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Installed once per process, on the first start() that forks; the atexit handler also waits for
// the child, so cupsd has ended before the process does.
void install_guards() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit([] {
        pid_t pid = running_pid;
        kill_running();
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    });
    // SIGKILL cannot be caught; for that case the parent-death signal the child sets in start()
    // still ends cupsd.
    for (int sig : {SIGINT, SIGTERM, SIGABRT, SIGSEGV}) ::signal(sig, on_fatal_signal);
}

QString cups_dir() {
    // From the build system, not __FILE__: a compiler cache may make that path relative.
    return QStringLiteral(PARUMOKA_CUPS_DIR);
}

// True once something accepts a connection on the path, taken as cupsd being ready. start() has
// checked the path is shorter than sun_path, so the copy fits and the zeroed struct supplies the
// terminating null.
bool answers(const QByteArray& socket_path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, socket_path.constData(), size_t(socket_path.size()));
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The scheduler's folder. Run by root, the scheduler hands jobs to filters
// running as its unprivileged group (lp), which must read the queues' drivers
// and the spooled jobs and keep temporary files (a raster queue's filters do);
// the scheduler gives the folders inside their modes. Nobody else may enter,
// and the socket's folder is the starting user's alone. Run by anyone else,
// the scheduler runs its filters as that user.
bool make_folders(const QString& root) {
    // mkdir fails when the folder already exists, so a leftover folder, or another process's of
    // the same name, is never reused.
    if (::mkdir(QFile::encodeName(root).constData(), 0700) != 0) return false;
    for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "out", "home", "client"})
        if (!QDir(root).mkpath(QString::fromLatin1(sub))) return false;
    const QByteArray root_b = root.toUtf8(), tmp_b = (root + QStringLiteral("/tmp")).toUtf8();
    // The socket's folder is the starting user's alone (root's when run as root), so nobody else
    // can reach the socket.
    if (::mkdir((root + QStringLiteral("/socket")).toUtf8().constData(), 0700) != 0) return false;
    // Not root: cupsd runs its filters as this same user, so owner-only modes on the root and tmp
    // are enough.
    if (::geteuid() != 0)
        return ::chmod(root_b.constData(), 0700) == 0 && ::chmod(tmp_b.constData(), 0700) == 0;
    // As root: root owns both, lp's group may pass through the root (0710) and create files in tmp
    // (01770), where the sticky bit lets only a file's owner remove it.
    const group* lp = ::getgrnam("lp");
    return lp && ::chown(root_b.constData(), 0, lp->gr_gid) == 0 && ::chmod(root_b.constData(), 0710) == 0 &&
           ::chown(tmp_b.constData(), 0, lp->gr_gid) == 0 && ::chmod(tmp_b.constData(), 01770) == 0;
}

// Copies a template with every @ROOT@ replaced by the folder and every @USER@ by the effective
// user's login name; false when the template cannot be read, the user is unknown or the write
// comes up short.
bool write_template(const QString& from, const QString& to, const QString& root) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray text = in.readAll();
    const passwd* user = ::getpwuid(::geteuid());
    if (!user) return false;
    text.replace("@ROOT@", root.toUtf8());
    text.replace("@USER@", user->pw_name);
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// The backends a test's queue may print through, besides CUPS' own.
const char kCheckedFilesScript[] = R"sh(#!/bin/sh
# Writes each job into the file its device URI names, every write checked:
# a write that fails is told as a backend tells it, and fails the job.
if [ "$#" -eq 0 ]; then
  echo 'file test-files "Unknown" "Checked files"'
  exit 0
fi
out="${DEVICE_URI#test-files:}"
if [ -f "$out.limit" ]; then
  trap '' XFSZ
  limit="$(cat "$out.limit")"
  ulimit -f $(( (limit + 511) / 512 ))
fi
in=-
[ "$#" -eq 6 ] && in="$6"
if ! said="$(cat -- "$in" 2>&1 >"$out")"; then
  echo "ERROR: ${said#cat: }" >&2
  exit 1
fi
)sh";

// With no arguments it answers the scheduler's device listing like any backend; for a job it
// discards the input, sleeps the seconds in the .delay file when there is one, and always exits 1
// with the ERROR: line whose text is kFailingBackendSays.
const char kFailingScript[] = R"sh(#!/bin/sh
if [ "$#" -eq 0 ]; then
  echo 'direct test-fails "Unknown" "Failing printer"'
  exit 0
fi
cat >/dev/null
# As a real printer's backend fails only after seconds, when its file says so.
out="${DEVICE_URI#test-fails:}"
[ -f "$out.delay" ] && sleep "$(cat "$out.delay")"
echo "ERROR: The label printer's head is open" >&2
exit 1
)sh";

// The scheduler's programs with the test's backends beside CUPS' own. Run as
// root, the scheduler runs a backend that only its owner may run as root.
bool make_server_bin(const QString& bin) {
    // Every entry of /usr/lib/cups except backend/ is linked as it is; backend/ is rebuilt as a
    // real folder of links, so the two scripts can sit beside CUPS' own backends.
    if (!QDir().mkpath(bin + QStringLiteral("/backend"))) return false;
    for (const QFileInfo& entry :
         QDir(QStringLiteral("/usr/lib/cups")).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        if (entry.fileName() != QLatin1String("backend") &&
            !QFile::link(entry.filePath(), bin + QLatin1Char('/') + entry.fileName()))
            return false;
    }
    for (const QFileInfo& entry :
         QDir(QStringLiteral("/usr/lib/cups/backend")).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries))
        if (!QFile::link(entry.filePath(), bin + QStringLiteral("/backend/") + entry.fileName()))
            return false;
    const std::pair<const char*, const char*> backends[] = {{"test-files", kCheckedFilesScript},
                                                            {"test-fails", kFailingScript}};
    for (const auto& [name, script] : backends) {
        QFile out(bin + QStringLiteral("/backend/") + QLatin1String(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(script) != qint64(std::strlen(script))) return false;
        out.close();
        // The mode is set after the write and the close, so the backend is executable only once
        // complete; it gives the owner alone any access.
        if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
    }
    return true;
}

}  // namespace

// The schemes the two scripts report and strip from DEVICE_URI; the third is the text after ERROR:
// in the failing script.
const QString CupsScheduler::kCheckedFiles = QStringLiteral("test-files");
const QString CupsScheduler::kFailingBackend = QStringLiteral("test-fails");
const QString CupsScheduler::kFailingBackendSays = QStringLiteral("The label printer's head is open");

QList<CupsScheduler::Queue> CupsScheduler::default_queues() {
    return {{QStringLiteral("parumoka_label_203"), 203}, {QStringLiteral("parumoka_label_300"), 300}};
}

CupsScheduler::CupsScheduler() = default;
CupsScheduler::~CupsScheduler() { stop(); }

// A function-local static, made on the first call; its destructor runs at normal exit and calls
// stop().
CupsScheduler& CupsScheduler::shared() {
    static CupsScheduler scheduler;
    return scheduler;
}

QString CupsScheduler::server() const { return folder() + QStringLiteral("/socket/cups.sock"); }
// Empty unless this object made the folder, which also keeps stop() from removing a folder it did
// not make.
QString CupsScheduler::folder() const { return made_folder_ ? scheduler_folder() : QString(); }
QString CupsScheduler::output_folder() const { return folder() + QStringLiteral("/out"); }
QString CupsScheduler::output_file(const QString& queue) const {
    // Raster queues write .ras, driver and drv: backend queues .prn, every other queue .pdf; e.g.
    // raster_203, in raster_queues_, gives out/raster_203.ras.
    const QString extension = raster_queues_.contains(queue)   ? QStringLiteral(".ras")
                              : driver_queues_.contains(queue) ? QStringLiteral(".prn")
                                                               : QStringLiteral(".pdf");
    return output_folder() + QLatin1Char('/') + queue + extension;
}

bool CupsScheduler::start(const QList<Queue>& queues) {
    // A later start() skips straight to the queues, so each test may call it to add its own.
    if (!running()) {
        const QString root = scheduler_folder();
        // sun_path must hold the path and a terminating null; checked before anything is made,
        // since answers() copies the path into it.
        if (QFile::encodeName(root + QStringLiteral("/socket/cups.sock")).size() >=
            qsizetype(sizeof(sockaddr_un::sun_path))) {
            error_ = QStringLiteral("the scheduler's socket path is too long: ") + root;
            return false;
        }
        // A folder of that name already there is not this process's.
        made_folder_ = make_folders(root);
        if (!made_folder_) {
            error_ = QStringLiteral("cannot make the scheduler's folders in ") + root;
            return false;
        }
        const QString conf = root + QStringLiteral("/conf/cupsd.conf");
        const QString files = root + QStringLiteral("/conf/cups-files.conf");
        if (!write_template(cups_dir() + QStringLiteral("/cupsd.conf.in"), conf, root) ||
            !write_template(cups_dir() + QStringLiteral("/cups-files.conf.in"), files, root)) {
            error_ = QStringLiteral("cannot write the scheduler's configuration from ") + cups_dir();
            return false;
        }
        {
            const QString bin = root + QStringLiteral("/bin");
            QFile more(files);
            const QByteArray line = "ServerBin " + bin.toUtf8() + "\n";
            // The ServerBin line is appended after the template's text, pointing cupsd at the
            // linked bin folder that holds the test backends.
            if (!make_server_bin(bin) || !more.open(QIODevice::Append) || more.write(line) != line.size()) {
                error_ = QStringLiteral("cannot make the scheduler's programs in ") + bin;
                return false;
            }
        }

        // libcups reads the server again on this call. Its folders it took
        // before main; the same go to the programs the tests start.
        server_env_.emplace("CUPS_SERVER", QFile::encodeName(server()).toStdString());
        // With null, libcups drops the server name it holds and reads CUPS_SERVER again, which
        // must already name the socket.
        cupsSetServer(nullptr);
        // These reach the programs the tests start; the main thread's libcups took the same
        // folders before main.
        home_env_.emplace("HOME", QFile::encodeName(root + QStringLiteral("/home")).toStdString());
        server_root_env_.emplace("CUPS_SERVERROOT",
                                 QFile::encodeName(root + QStringLiteral("/client")).toStdString());

        // Converted before fork, so the child needs no allocation between fork and exec.
        const QByteArray conf_b = conf.toUtf8(), files_b = files.toUtf8();
        const QByteArray log_b = (root + QStringLiteral("/log/cupsd.out")).toUtf8();
        // Taken before fork: if the parent died before prctl took effect, the child's getppid no
        // longer matches and it exits.
        const pid_t parent = ::getpid();
        install_guards();
        pid_t pid = ::fork();
        if (pid == 0) {
            // Stop with the test, however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(1);
            // cupsd's output and errors go to log/cupsd.out, the folder the error messages point
            // to; when the open fails the child keeps the parent's streams.
            int fd = ::open(log_b.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf_b.constData(), "-s", files_b.constData(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0) {
            error_ = QStringLiteral("cannot start cupsd");
            return false;
        }
        pid_ = pid;
        // Published to the handlers only once fork has succeeded.
        running_pid = pid;
        QElapsedTimer t;
        t.start();
        const QByteArray socket_b = server().toUtf8();
        // Polls every 20 ms until the socket accepts; a child that has already exited (cupsd
        // ending, or exec failing with 127) ends the wait at once rather than after kPatienceMs.
        while (!answers(socket_b)) {
            int status = 0;
            const bool ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (ended || t.elapsed() > kPatienceMs) {
                error_ = (ended ? QStringLiteral("cupsd ended before it answered on its socket")
                                : QStringLiteral("cupsd did not answer on its socket in %1 s")
                                      .arg(kPatienceMs / 1000)) +
                         QStringLiteral("; see ") + root + QStringLiteral("/log");
                // An exited child was already reaped by the waitpid above; only a live one is
                // killed and reaped here.
                if (!ended) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, nullptr, 0);
                }
                pid_ = -1;
                running_pid = 0;
                return false;
            }
            QThread::msleep(20);
        }
    }
    // A name already made is passed over inside add_queue_at, so repeating one is harmless.
    for (const Queue& q : queues)
        if (!add_queue(q.name, q.dpi)) return false;
    return true;
}

bool CupsScheduler::run_lpadmin(const QStringList& args) {
    QProcess p;
    // CUPS_SERVER in the environment and -h on the command line both name the socket, so lpadmin
    // reaches this scheduler whatever it inherits.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), server());
    p.setProcessEnvironment(env);
    // By its full path: a user's PATH has no /usr/sbin.
    p.start(QStringLiteral("/usr/sbin/lpadmin"), QStringList{QStringLiteral("-h"), server()} + args);
    if (!p.waitForStarted(kPatienceMs)) {
        error_ = QStringLiteral("lpadmin did not start: ") + p.errorString();
        return false;
    }
    if (!p.waitForFinished(kPatienceMs)) {
        error_ =
            QStringLiteral("lpadmin %1 did not finish in %2 s").arg(args.join(u' ')).arg(kPatienceMs / 1000);
        return false;
    }
    // A crash or a non-zero exit: what lpadmin wrote to stderr becomes the message, QProcess's own
    // error text when it wrote nothing.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        error_ = QStringLiteral("lpadmin failed: ") + (said.isEmpty() ? p.errorString() : said);
        return false;
    }
    return true;
}

bool CupsScheduler::add_queue(const QString& name, int dpi) {
    // E.g. dpi 300 gives parumoka-label-300.ppd from the cups folder.
    return add_queue_from(name, QStringLiteral("parumoka-label-%1.ppd").arg(dpi));
}

bool CupsScheduler::add_raster_queue(const QString& name, const QString& resolution) {
    // A queue already made returns true and leaves the lists untouched.
    if (queues_.contains(name)) return true;
    // Listed before the queue is made, since output_file() reads the list to name the device file;
    // taken out again when adding fails.
    raster_queues_.append(name);
    const QString file = QStringLiteral("parumoka-raster-%1.ppd").arg(resolution);
    // A shipped file for the resolution is used first; otherwise raster_ppd_at writes one, and an
    // empty path from it makes add_queue_at fail with "no PPD".
    const bool added = QFile::exists(cups_dir() + QLatin1Char('/') + file)
                           ? add_queue_from(name, file)
                           : add_queue_at(name, raster_ppd_at(resolution));
    if (added) return true;
    raster_queues_.removeAll(name);
    return false;
}

// A head the project ships no driver file for: the 203 dpi raster queue's own
// file with only its resolution changed, in the scheduler's folder.
QString CupsScheduler::raster_ppd_at(const QString& resolution) {
    // Text substitutions on the 203 dpi file: "300x600" gives HWResolution[300 600], 300x600dpi in
    // names and PRMKR300 from the first three characters; "600" gives HWResolution[600 600].
    // Returns empty when the file cannot be read or written.
    QFile in(cups_dir() + QStringLiteral("/parumoka-raster-203.ppd"));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QByteArray ppd = in.readAll();
    const QByteArray res = resolution.toLatin1();
    QByteArray hw = res;
    hw.replace('x', ' ');
    if (!hw.contains(' ')) hw += ' ' + res;
    ppd.replace("HWResolution[203 203]", "HWResolution[" + hw + "]");
    ppd.replace("203dpi", res + "dpi");
    ppd.replace("203 dpi", res + " dpi");
    ppd.replace("PRMKR203", "PRMKR" + res.left(3));
    // Written into the scheduler's folder, so stop() removes it with the rest.
    const QString path = folder() + QStringLiteral("/parumoka-raster-%1.ppd").arg(resolution);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(ppd) != ppd.size()) return {};
    return path;
}

bool CupsScheduler::add_driver_queue(const QString& name, const QString& model) {
    if (!running()) {
        error_ = QStringLiteral("the scheduler is not running");
        return false;
    }
    if (queues_.contains(name)) return true;
    // Listed before lpadmin, so the device URI built from output_file() ends in .prn; removed
    // again when lpadmin fails.
    driver_queues_.append(name);
    // -E enables the queue and lets it accept jobs, -m picks a model CUPS already knows, and the
    // queue is not shared.
    if (run_lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("file:") + output_file(name), QStringLiteral("-m"), model,
                     QStringLiteral("-o"), QStringLiteral("printer-is-shared=false")})) {
        queues_.append(name);
        return true;
    }
    driver_queues_.removeAll(name);
    return false;
}

bool CupsScheduler::add_backend_queue(const QString& name, const QString& backend, const QString& driver) {
    if (!running()) {
        error_ = QStringLiteral("the scheduler is not running");
        return false;
    }
    if (queues_.contains(name)) return true;
    // drv: models are CUPS' own drivers, given with -m, whose output is printer language (.prn);
    // anything else is a PPD in the cups folder given by path with -P, its device file named by
    // output_file() like any other queue's.
    const bool cups_driver = driver.startsWith(QLatin1String("drv:"));
    if (cups_driver) driver_queues_.append(name);
    const QStringList model = cups_driver
                                  ? QStringList{QStringLiteral("-m"), driver}
                                  : QStringList{QStringLiteral("-P"), cups_dir() + QLatin1Char('/') + driver};
    // The device URI is the backend's scheme, a colon and the output file; the script strips the
    // scheme to find where to write.
    if (run_lpadmin(QStringList{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                backend + QLatin1Char(':') + output_file(name)} +
                    model + QStringList{QStringLiteral("-o"), QStringLiteral("printer-is-shared=false")})) {
        queues_.append(name);
        return true;
    }
    driver_queues_.removeAll(name);
    return false;
}

// The checked files script reads this file and sets ulimit -f in 512-byte blocks, rounded up: 1000
// bytes give 2 blocks, a 1024-byte cap. It ignores SIGXFSZ, so cat's write fails with an error the
// script reports instead of being killed.
bool CupsScheduler::limit_output(const QString& queue, qint64 bytes) {
    const QString limit = output_file(queue) + QStringLiteral(".limit");
    // Negative removes the limit; true also when there was none.
    if (bytes < 0) return !QFile::exists(limit) || QFile::remove(limit);
    QFile out(limit);
    const QByteArray text = QByteArray::number(bytes);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// No -E or device: lpadmin only changes the defaults of a queue that already exists.
bool CupsScheduler::set_queue_options(const QString& name, const QStringList& options) {
    QStringList args{QStringLiteral("-p"), name};
    for (const QString& option : options) args << QStringLiteral("-o") << option;
    return run_lpadmin(args);
}

bool CupsScheduler::add_queue_from(const QString& name, const QString& ppd_file) {
    return add_queue_at(name, cups_dir() + QLatin1Char('/') + ppd_file);
}

// Where PDF and raster queues are made; the name joins queues_ only after lpadmin succeeded.
bool CupsScheduler::add_queue_at(const QString& name, const QString& ppd) {
    if (!running()) {
        error_ = QStringLiteral("the scheduler is not running");
        return false;
    }
    if (queues_.contains(name)) return true;
    // Checked here so a missing driver file is told as such, not as an lpadmin failure.
    if (ppd.isEmpty() || !QFile::exists(ppd)) {
        error_ = QStringLiteral("no PPD ") + ppd;
        return false;
    }
    if (!run_lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("file:") + output_file(name), QStringLiteral("-P"), ppd,
                      QStringLiteral("-o"), QStringLiteral("printer-is-shared=false")}))
        return false;
    queues_.append(name);
    return true;
}

// Each pass lists every job of the queue and takes the lowest id above last_job_, the next job in
// order rather than the highest. E.g. with last_job_ 4, job 5 completed and job 6 processing, job
// 5 is returned and 6 is left for the next call.
std::optional<QString> CupsScheduler::wait_for_job_output(const QString& queue, int timeout_ms) {
    const QByteArray name = queue.toUtf8();
    QElapsedTimer t;
    t.start();
    int newest = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    for (;;) {
        cups_job_t* jobs = nullptr;
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
        newest = 0;
        state = IPP_JSTATE_PENDING;
        for (int i = 0; i < n; ++i) {
            if (jobs[i].id > last_job_.value(queue) && (newest == 0 || jobs[i].id < newest)) {
                newest = jobs[i].id;
                state = jobs[i].state;
            }
        }
        cupsFreeJobs(n, jobs);
        // Stopped, canceled, aborted and completed all end the wait; only completed goes on to a
        // file below.
        if (newest > 0 && state >= IPP_JSTATE_STOPPED) break;
        if (t.elapsed() >= timeout_ms) {
            error_ = newest == 0 ? QStringLiteral("no job of %1 after job %2 in %3 ms")
                                       .arg(queue)
                                       .arg(last_job_.value(queue))
                                       .arg(timeout_ms)
                                 : QStringLiteral("job %1 of %2 not finished in %3 ms: %4")
                                       .arg(newest)
                                       .arg(queue)
                                       .arg(timeout_ms)
                                       .arg(QString::fromUtf8(ippEnumString("job-state", state)));
            return std::nullopt;
        }
        QThread::msleep(50);
    }
    // Recorded for a failed job too, so the next wait moves past it.
    last_job_[queue] = newest;
    if (state != IPP_JSTATE_COMPLETED) {
        error_ = QStringLiteral("job %1 of %2 ended %3")
                     .arg(newest)
                     .arg(queue)
                     .arg(QString::fromUtf8(ippEnumString("job-state", state)));
        return std::nullopt;
    }
    const QString file = output_file(queue);
    // Each job overwrites the device file, so it is copied at once to out/QUEUE-jobN.EXT; an older
    // copy of that name is removed first, since QFile::copy does not overwrite.
    const QString copy =
        output_folder() + QStringLiteral("/%1-job%2.%3").arg(queue).arg(newest).arg(QFileInfo(file).suffix());
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) {
        error_ = QStringLiteral("job %1 of %2 left no %3").arg(newest).arg(queue).arg(file);
        return std::nullopt;
    }
    return copy;
}

// Counts the jobs above last_job_ that completed and keeps polling while any is below stopped;
// then last_job_ jumps to the highest id seen. E.g. last 4, job 5 completed and job 6 aborted give
// 1, with last_job_ 6; with no new jobs it returns 0 at once.
int CupsScheduler::ended_jobs_printed(const QString& queue) {
    const QByteArray name = queue.toUtf8();
    QElapsedTimer t;
    t.start();
    for (;;) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
        int newest = last_job_.value(queue), printed = 0, open = 0;
        for (int i = 0; i < n; ++i) {
            if (jobs[i].id <= last_job_.value(queue)) continue;
            newest = std::max(newest, jobs[i].id);
            if (jobs[i].state < IPP_JSTATE_STOPPED) ++open;
            if (jobs[i].state == IPP_JSTATE_COMPLETED) ++printed;
        }
        cupsFreeJobs(n, jobs);
        if (open == 0) {
            last_job_[queue] = newest;
            return printed;
        }
        if (t.elapsed() >= kPatienceMs) {
            error_ = QStringLiteral("%1 jobs of %2 not ended in %3 s")
                         .arg(open)
                         .arg(queue)
                         .arg(kPatienceMs / 1000);
            return -1;
        }
        QThread::msleep(50);
    }
}

// Looks at every job the queue has had, whatever last_job_ holds, and leaves last_job_ unchanged.
int CupsScheduler::newest_job(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < n; ++i) newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return newest;
}

// Asks the scheduler, as cupsUser(), for all attributes of the job id in last_job_ and keeps only
// those of the job group, each rendered as text into a 1024-byte buffer.
QHash<QString, QString> CupsScheduler::last_job_attributes(const QString& queue) const {
    QHash<QString, QString> out;
    const int id = last_job_.value(queue);
    if (id <= 0) return out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(id).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (ippGetGroupTag(a) != IPP_TAG_JOB || !ippGetName(a)) continue;
        char text[1024];
        ippAttributeString(a, text, sizeof text);
        out.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(text));
    }
    ippDelete(response);
    return out;
}

// Environment first, then the process (SIGTERM, SIGKILL after 5 s), then the bookkeeping, the
// folder last; a second call finds no pid and no folder and only clears the lists.
void CupsScheduler::stop() {
    server_root_env_.reset();
    home_env_.reset();
    server_env_.reset();
    const pid_t pid = pid_;
    // Both pids are cleared before signalling, so the exit and signal handlers do not signal the
    // same process again.
    pid_ = -1;
    running_pid = 0;
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        QElapsedTimer t;
        t.start();
        // waitpid gives 0 while the child lives; its pid, or -1 once it has been reaped elsewhere,
        // ends the loop.
        while (::waitpid(pid, nullptr, WNOHANG) == 0) {
            if (t.elapsed() > 5000) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                break;
            }
            QThread::msleep(20);
        }
    }
    queues_.clear();
    raster_queues_.clear();
    driver_queues_.clear();
    last_job_.clear();
    // Removes the whole tree: configuration, spool, logs, outputs and the job copies handed to
    // tests.
    if (made_folder_) QDir(scheduler_folder()).removeRecursively();
    made_folder_ = false;
}
