#include "print/printer.h"

namespace print {
namespace {

PrinterSessionFactory& session_factory() {
    static PrinterSessionFactory f;
    return f;
}

}  // namespace

std::unique_ptr<PrinterSession> make_printer_session() {
    if (session_factory()) return session_factory()();
    return make_cups_printer_session();
}

void set_printer_session_factory(PrinterSessionFactory factory) { session_factory() = std::move(factory); }

}  // namespace print
