#pragma once

#include <QString>

#include "print/print_job.h"
#include "print/printer.h"

namespace render {

// The printer layer's reason in the words the run shows.
QString refusal_message(const print::Refusal& refusal);

// A system's words (a backend's "write error: No space left on device") led
// by their common cause in the shop's words, or as they are.
QString shop_words(const QString& system_words);
// What to look at, by the causes that stopped the jobs: the computer's free
// space, the folder the labels go to, the printer.
QString advice_for(const QList<print::SystemCause>& causes);
// What could not be done because the scheduler did not answer, led by that
// cause ("印刷システム（CUPS）が応答しないため、…"), as every window says it.
QString scheduler_silent_words(const QString& not_done);
// What to do when the scheduler does not answer.
QString scheduler_silent_advice();
// The cause and what could not be done, then what to do.
QString scheduler_silent_message(const QString& not_done);

// The notice of a printer that is not installed, as the registration and
// issuing windows give it at their load, or as the issuing window's print run
// gives it; the program ends after it.
enum class MissingDriverAt { WindowLoad, PrintRun };
QString driver_missing_message(MissingDriverAt at);
// What a window that cannot open its printer at load says before the program
// ends: a scheduler that did not answer is not a missing driver.
QString printer_unusable_at_load_message(const QString& queue, bool scheduler_silent);
// The scheduler did not take the document: nothing may count as printed.
QString print_failed_message();

}  // namespace render
