#pragma once

#include <string>

// The files of the session's private CUPS scheduler, laid in one step before
// it starts: its folder in /tmp with the modes its processes need, its
// programs (links to the system's own, and the label backend), its
// configuration, and the label queue itself as the scheduler keeps its queues,
// so that the queue is there as soon as the scheduler answers.
namespace app {

struct SchedulerFiles {
    std::string source;           // the checkout's cups/ folder: templates, backend, driver
    std::string queue;            // the label queue's name
    std::string labels_identity;  // the labels' folder's "device:inode"
    std::string labels_path;      // its name, as the system gives it
    long last_job = 0;            // the highest job number among its labels
};

// Whether CUPS could take `name` as a queue's name: no blank, control
// character, "/", "\\", "?", "'", "\"" or "#", at most 127 bytes.
bool queue_name_fits(const std::string& name);

// Makes the folder and everything in it; its path, or "" when it could not
// be made whole (said on the error output, and nothing left behind).
std::string lay_scheduler_files(const SchedulerFiles& files);

// Whether a scheduler takes a connection where libcups looks for one
// (CUPS_SERVER, the client configuration, the system's socket), as lpstat -r
// asks it, without the cost of loading libcups.
bool scheduler_answers();

}  // namespace app
