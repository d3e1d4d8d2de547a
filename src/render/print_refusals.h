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
// What to do when the scheduler does not answer.
QString scheduler_silent_advice();

// The notice of a printer that is not installed, as the registration and
// issuing windows give it at their load, or as the issuing window's print run
// gives it; the program ends after it.
enum class MissingDriverAt { WindowLoad, PrintRun };
QString driver_missing_message(MissingDriverAt at);
// The scheduler did not take the document: nothing may count as printed.
QString print_failed_message();

}  // namespace render
