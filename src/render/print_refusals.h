#pragma once

#include <QString>

#include "print/printer.h"

namespace render {

// Why the queue's own paper or driver leaves nothing to print on, as a run
// shows it; `paper` is the queue's name for the paper ("" when it names none),
// `users_own` when the user's own default (lpoptions) names it, not the driver.
QString unreadable_paper_message(const QString& queue, const QString& paper, bool users_own = false);
QString paper_out_of_bounds_message(const QString& queue, const QString& paper, bool users_own = false);
QString paper_not_taken_message(const QString& queue, const QString& paper, bool users_own = false);
QString driver_not_for_labels_message(const QString& queue);
// `why` is the reader's, the scheduler's or the system's own words.
// `line` is the driver file's line its reader stopped at.
QString unreadable_driver_message(const QString& queue, int line, const QString& why);
QString unavailable_driver_message(const QString& queue, const QString& why);
QString job_not_sent_message(const QString& queue, const QString& why);

// The printer layer's reason in the words the run shows.
QString refusal_message(const print::Refusal& refusal);

// The labels a queue took and then did not print, each by its product's
// number with the queue's own words.
QString lost_labels_message(const QList<print::LostJob>& lost);

// The message box of a window whose printer is not installed (the registration
// and issuing windows); the program ends after it.
QString driver_missing_message();
// The print run's own wording of the missing-driver notice; the program ends after it.
QString print_driver_missing_message();
// The scheduler did not take the document: nothing may count as printed.
QString print_failed_message();

}  // namespace render
