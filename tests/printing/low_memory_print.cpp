// One run of PAGES black squares on QUEUE's default paper, in a process of its
// own whose address space is held, once the queue is learned, to what it has
// then plus SPARE_MIB (none when 0): a page image larger than that cannot be
// had. Prints "sent" or "not sent", then the session's refusal.
//
//   low_memory_print QUEUE PAGES SPARE_MIB

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "print/printer.h"
#include "render/print_refusals.h"

namespace {

long address_space_bytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    return statm.readAll().split(' ').value(0).toLong() * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    QGuiApplication app(argc, argv);
    const QString queue = QString::fromLocal8Bit(argv[1]);
    const int pages = std::atoi(argv[2]);
    const long spare = std::atol(argv[3]) * 1024 * 1024;
    auto session = print::make_cups_printer_session();
    if (!session->select_printer(queue)) return 3;
    if (spare > 0) {
        const long now = address_space_bytes();
        if (now <= 0) return 4;
        const rlimit limit{rlim_t(now + spare), rlim_t(now + spare)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 5;
    }
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !session->new_page()) break;
        QPainter* painter = session->painter();
        if (!painter) break;
        painter->fillRect(100, 100, 200, 200, Qt::black);
    }
    const print::JobOutcome sent = session->end_document();
    const QString refusal = sent.refusal ? render::refusal_message(*sent.refusal) : QString();
    std::printf("%s\n%s\n", sent ? "sent" : "not sent", refusal.toUtf8().constData());
    return 0;
}
