#include "print/scheduler_link.h"

namespace print {

SchedulerLink::SchedulerLink() {
    int cancel = 0;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kSchedulerAnswerMs,
                         &cancel);
    if (http_) httpSetTimeout(http_, kSchedulerAnswerMs / 1000.0, &SchedulerLink::give_up, this);
}

SchedulerLink::~SchedulerLink() {
    if (http_) httpClose(http_);
}

bool SchedulerLink::answers() {
    if (not_answering()) return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http_, request, "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    return answered && !timed_out_;
}

// libcups asks whether to wait on once the time limit has passed: never. One
// question of libcups' (the list of queues) is several requests, each of
// which would wait its own limit again on a scheduler already found silent.
int SchedulerLink::give_up(http_t* http, void* self) {
    static_cast<SchedulerLink*>(self)->timed_out_ = true;
    httpSetTimeout(http, kSilentAgainMs / 1000.0, &SchedulerLink::give_up, self);
    return 0;
}

}  // namespace print
