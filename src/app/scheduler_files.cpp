#include "app/scheduler_files.h"

#include <cups/cups.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/unique_fd.h"

using platform::UniqueFd;

namespace app {

namespace {

// The first thing that could not be made, said once.
struct Failure {
    std::string what;
    int error = 0;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool read_file(const std::string& path, std::string& text, Failure& failure) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        failure = {path, errno};
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = {path, errno};
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

// A new file (never one that was there, nor through a link) with exactly
// `mode`; given a group, the scheduler's filters read it through that group.
bool write_file(const std::string& path, const std::string& text, mode_t mode, gid_t group,
                Failure& failure) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    bool done = static_cast<bool>(fd);
    for (size_t written = 0; done && written < text.size();) {
        const ssize_t put = ::write(fd.get(), text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        done = put > 0;
        if (done) written += static_cast<size_t>(put);
    }
    done = done &&
           (group == static_cast<gid_t>(-1) || ::fchown(fd.get(), static_cast<uid_t>(-1), group) == 0) &&
           ::fchmod(fd.get(), mode) == 0 && fd.close();
    if (!done) failure = {path, errno};
    return done;
}

// A folder with exactly `mode` (the umask does not narrow it) and, given one, that group.
bool make_folder(const std::string& path, mode_t mode, gid_t group, Failure& failure) {
    const bool done =
        ::mkdir(path.c_str(), 0700) == 0 &&
        (group == static_cast<gid_t>(-1) || ::chown(path.c_str(), static_cast<uid_t>(-1), group) == 0) &&
        ::chmod(path.c_str(), mode) == 0;
    if (!done) failure = {path, errno};
    return done;
}

// A tree of links to the files of `from`, folders made as the umask gives
// them, as "cp -rs" lays it.
bool link_tree(const std::string& from, const std::string& to, Failure& failure) {
    DIR* dir = ::opendir(from.c_str());
    if (!dir) {
        failure = {from, errno};
        return false;
    }
    bool done = true;
    while (done) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) failure = {from, errno};
            done = errno == 0;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string source = from + "/" + name, target = to + "/" + name;
        struct stat st;
        if (::lstat(source.c_str(), &st) != 0) {
            failure = {source, errno};
            done = false;
        } else if (S_ISDIR(st.st_mode)) {
            done = ::mkdir(target.c_str(), st.st_mode & 07777) == 0 || (failure = {target, errno}, false);
            done = done && link_tree(source, target, failure);
        } else if (::symlink(source.c_str(), target.c_str()) != 0) {
            failure = {target, errno};
            done = false;
        }
    }
    ::closedir(dir);
    return done;
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

std::string printers_conf(const std::string& queue) {
    // As the scheduler writes a queue that lpadmin -E made and that is not
    // shared; what it keeps besides (its type, its identifiers) it finds itself.
    return "<Printer " + queue + ">\nInfo " + queue +
           "\nDeviceURI parumoka-files:/session\nState Idle\nAccepting Yes\nShared No\nJobSheets none none\n"
           "OpPolicy default\nErrorPolicy abort-job\n</Printer>\n";
}

bool lay(const std::string& dir, const SchedulerFiles& files, Failure& failure) {
    const bool root = ::geteuid() == 0;
    const passwd* account = ::getpwuid(::geteuid());
    if (!account) {
        failure = {"this account (uid " + std::to_string(::geteuid()) + ")", ENOENT};
        return false;
    }
    const std::string user = account->pw_name;
    // Run by root, the scheduler hands jobs to filters running as its
    // unprivileged group (lp), which must read the queues' drivers and the
    // spooled jobs and keep temporary files; the scheduler itself gives the
    // folders inside their modes. Nobody else may enter, and the socket's
    // folder is the starting user's alone. Run by anyone else, the scheduler
    // runs its filters as that user.
    gid_t lp = static_cast<gid_t>(-1);
    if (root) {
        const group* found = ::getgrnam("lp");
        if (!found) {
            failure = {"the group lp", ENOENT};
            return false;
        }
        lp = found->gr_gid;
    }
    const gid_t own = static_cast<gid_t>(-1);
    std::string cupsd, cups_files, ppd;
    bool done = read_file(files.source + "/cupsd.conf.in", cupsd, failure) &&
                read_file(files.source + "/cups-files.conf.in", cups_files, failure) &&
                read_file(files.source + "/parumoka-label-head.ppd", ppd, failure);
    for (const char* name : {"conf", "spool", "cache", "state", "log"}) {
        done = done && (::mkdir((dir + "/" + name).c_str(), 0777) == 0 ||
                        (failure = {dir + "/" + name, errno}, false));
    }
    done = done && make_folder(dir + "/socket", 0700, own, failure) &&
           make_folder(dir + "/tmp", root ? 01770 : 0700, lp, failure) &&
           (!root ||
            (::chown(dir.c_str(), static_cast<uid_t>(-1), lp) == 0 && ::chmod(dir.c_str(), 0710) == 0) ||
            (failure = {dir, errno}, false));
    // The scheduler's programs with one backend more. The scheduler runs a
    // backend that only its owner may run as root, and as its own
    // unprivileged user otherwise; ours writes into the user's folder, so it
    // is the owner's alone.
    std::string backend;
    done = done && ::mkdir((dir + "/bin").c_str(), 0755) == 0 &&
           link_tree("/usr/lib/cups", dir + "/bin", failure) &&
           read_file(files.source + "/parumoka-files", backend, failure) &&
           (::unlink((dir + "/bin/backend/parumoka-files").c_str()) == 0 || errno == ENOENT) &&
           write_file(dir + "/bin/backend/parumoka-files", backend, 0700, own, failure);
    // The queue, as the scheduler keeps it: read at its start, so that no
    // request makes it and it is there as soon as the scheduler answers.
    done = done && ::mkdir((dir + "/conf/ppd").c_str(), 0755) == 0 &&
           write_file(dir + "/conf/ppd/" + files.queue + ".ppd", ppd, 0640, lp, failure) &&
           write_file(dir + "/conf/printers.conf", printers_conf(files.queue), 0600, lp, failure);
    cupsd = replaced(replaced(cupsd, "@ROOT@", dir), "@USER@", user);
    cups_files = replaced(cups_files, "@ROOT@", dir) + "ServerBin " + dir +
                 "/bin\nSetEnv PARUMOKA_LABELS_FILE " + dir + "/labels\n";
    done = done && write_file(dir + "/conf/cupsd.conf", cupsd, 0644, own, failure) &&
           write_file(dir + "/conf/cups-files.conf", cups_files, 0644, own, failure);
    // The folder's name goes to the backend in a file, as long as the system
    // gives it: a device URI or a line of the configuration would cut it.
    // Job numbers go on from the last label in the folder, so that a new
    // session neither overwrites nor sorts before the labels of the last one.
    done =
        done &&
        write_file(dir + "/labels", files.labels_identity + "\n" + files.labels_path, 0644, own, failure) &&
        write_file(dir + "/cache/job.cache", "NextJobId " + std::to_string(files.last_job + 1) + "\n", 0644,
                   own, failure);
    // What the start waits on between its looks for the scheduler's socket:
    // a pipe no one writes to.
    done =
        done && (::mkfifo((dir + "/pause").c_str(), 0600) == 0 || (failure = {dir + "/pause", errno}, false));
    if (!done && failure.what.empty()) failure = {dir, errno};
    return done;
}

}  // namespace

bool queue_name_fits(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 127 || c == '/' || c == '\\' || c == '?' || c == '\'' || c == '"' || c == '#')
            return false;
    }
    return true;
}

std::string lay_scheduler_files(const SchedulerFiles& files) {
    char made[] = "/tmp/parumoka-cups.XXXXXX";
    if (!::mkdtemp(made)) {
        std::fprintf(stderr, "The private printer scheduler's folder cannot be made in /tmp: %s\n",
                     std::strerror(errno));
        return {};
    }
    const std::string dir = made;
    Failure failure;
    if (lay(dir, files, failure)) return dir;
    std::fprintf(stderr, "The private printer scheduler's files cannot be laid: %s: %s\n",
                 failure.what.c_str(), std::strerror(failure.error));
    ::nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    return {};
}

bool scheduler_answers() {
    // As lpstat -r asks it: a connection taken is a scheduler running.
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

}  // namespace app
