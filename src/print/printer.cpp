/*
 * Sessions come from whichever PrinterSessions the service registry holds; real() is the single
 * static one that makes CUPS sessions.
 */
#include "print/printer.h"

#include "platform/services.h"

namespace print {

std::unique_ptr<PrinterSession> PrinterSessions::make() { return make_cups_printer_session(); }

PrinterSessions& PrinterSessions::real() {
    static PrinterSessions cups;
    return cups;
}

std::unique_ptr<PrinterSession> make_printer_session() { return platform::service<PrinterSessions>().make(); }

}  // namespace print
