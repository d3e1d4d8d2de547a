#include "platform/program.h"

#include <malloc.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/services.h"

namespace platform {

void ProgramEnder::end(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

ProgramEnder& ProgramEnder::real() {
    static ProgramEnder process;
    return process;
}

void end_program(int code) { service<ProgramEnder>().end(code); }

bool program_ending() { return service<ProgramEnder>().has_ended(); }

// Qt's PDF engine allocates a few megabytes of font tables and page buffers
// for every document and frees them at its end. With the allocator's defaults
// each of those blocks goes back to the kernel and is faulted in afresh by the
// next document: a dump print of hundreds of labels then spends about a third
// of its time in page faults and TLB flushes. Kept in the heap, the program's
// memory stays flat at what one document needs.
void keep_freed_memory() {
    constexpr int kMiB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
    mallopt(M_TOP_PAD, 16 * kMiB);
}

}  // namespace platform
