#pragma once

#include <QString>

#include "print/printer.h"

namespace render {

// The printer layer's reason in the words the run shows.
QString refusal_message(const print::Refusal& refusal);

// The labels a queue took and then did not print, each by its product's
// number with the queue's own words.
QString lost_labels_message(const QList<print::LostJob>& lost);

// The notice of a printer that is not installed, as the registration and
// issuing windows give it at their load, or as the issuing window's print run
// gives it; the program ends after it.
enum class MissingDriverAt { WindowLoad, PrintRun };
QString driver_missing_message(MissingDriverAt at);
// The scheduler did not take the document: nothing may count as printed.
QString print_failed_message();

}  // namespace render
