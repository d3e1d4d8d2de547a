#include "app/scheduler_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <netdb.h>
#include <pwd.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Links to each entry of `from`, as "cp -s" lays them; `except` is left
// out of a folder of the same name made instead, with links to its entries.
bool link_entries(const std::string& from, const std::string& to, const std::string& except,
                  Failure& failure) {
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
        if (name == except)
            done = (::mkdir(target.c_str(), 0755) == 0 || (failure = {target, errno}, false)) &&
                   link_entries(source, target, {}, failure);
        else if (::symlink(source.c_str(), target.c_str()) != 0)
            done = (failure = {target, errno}, false);
    }
    ::closedir(dir);
    return done;
}

// The scheduler libcups would ask, found as it finds it (cupsServer()):
// CUPS_SERVER, else the ServerName of the account's client configuration or
// the system's, else the system's socket when everyone may use it, else
// this machine.
std::string scheduler_name() {
    if (const char* env = std::getenv("CUPS_SERVER"); env && *env) return env;
    std::string name;
    std::vector<std::string> files = {"/etc/cups/client.conf"};
    const char* home = std::getenv("HOME");
    if ((::geteuid() == ::getuid() || ::getuid() == 0) && ::getegid() == ::getgid() && home)
        files.push_back(std::string(home) + "/.cups/client.conf");
    for (const std::string& file : files) {
        std::string text;
        Failure ignored;
        if (!read_file(file, text, ignored)) continue;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            line.erase(0, first);
            const size_t blank = line.find_first_of(" \t");
            if (blank == std::string::npos || strncasecmp(line.c_str(), "ServerName", blank) != 0 ||
                blank != 10)
                continue;
            // A ServerName with nothing after it names no scheduler, as libcups reads it.
            const size_t value_at = line.find_first_not_of(" \t\r", blank);
            if (value_at == std::string::npos) continue;
            std::string value = line.substr(value_at);
            value.erase(value.find_last_not_of(" \t\r") + 1);
            name = value;
        }
    }
    if (!name.empty()) return name;
    struct stat st;
    if (::stat("/run/cups/cups.sock", &st) == 0 && (st.st_mode & S_IRWXO) == S_IRWXO)
        return "/run/cups/cups.sock";
    return "localhost";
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
    // The scheduler's programs with one backend more: its folders of
    // filters and the rest are the system's own. The scheduler runs a
    // backend that only its owner may run as root, and as its own
    // unprivileged user otherwise; ours writes into the user's folder, so it
    // is the owner's alone.
    std::string backend;
    done = done && ::mkdir((dir + "/bin").c_str(), 0755) == 0 &&
           link_entries("/usr/lib/cups", dir + "/bin", "backend", failure) &&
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
    const std::string server = scheduler_name();
    // A socket's path, or a host with its port: "host", "host:631", "[::1]:631".
    if (server[0] == '/') {
        sockaddr_un address{};
        if (server.size() >= sizeof address.sun_path) return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, server.c_str(), server.size() + 1);
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        return fd && ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    std::string host = server, port;
    if (const size_t options = host.rfind('/');
        options != std::string::npos && host.compare(options, 9, "/version=") == 0)
        host.erase(options);
    if (const size_t colon = host.rfind(':');
        colon != std::string::npos && host.find(']', colon) == std::string::npos && colon + 1 < host.size() &&
        std::isdigit(static_cast<unsigned char>(host[colon + 1]))) {
        port = std::to_string(std::atoi(host.c_str() + colon + 1));
        host.erase(colon);
    }
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (port.empty()) {
        const char* env = std::getenv("IPP_PORT");
        port = env && std::atoi(env) > 0 ? std::to_string(std::atoi(env)) : "631";
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool answered = false;
    for (const addrinfo* at = found; at && !answered; at = at->ai_next) {
        UniqueFd fd(::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol));
        // As long as libcups gives a scheduler to take the connection.
        const timeval wait{30, 0};
        answered = fd && ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) == 0 &&
                   ::connect(fd.get(), at->ai_addr, at->ai_addrlen) == 0;
    }
    ::freeaddrinfo(found);
    return answered;
}

}  // namespace app
