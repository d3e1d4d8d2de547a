// Sends one file to a queue as a single Print-Job request, with no look-up of
// the queue first, so that a refusal is the scheduler's own answer to the
// job: print_file QUEUE FILE [NAME=VALUE...] prints the job's number, or the
// scheduler's words.
#include <cups/cups.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: print_file QUEUE FILE [NAME=VALUE...]\n");
        return 2;
    }
    const std::string resource = std::string("/printers/") + argv[1];
    const std::string uri = "ipp://localhost" + resource;
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "0003");
    int count = 0;
    cups_option_t* options = nullptr;
    for (int i = 3; i < argc; ++i) count = cupsParseOptions(argv[i], count, &options);
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);
    ipp_t* response = cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, resource.c_str(), argv[2]);
    ipp_attribute_t* job = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const bool printed = cupsLastError() <= IPP_STATUS_OK_CONFLICTING && job;
    if (printed)
        std::printf("%d\n", ippGetInteger(job, 0));
    else
        std::fprintf(stderr, "print_file: %s\n", cupsLastErrorString());
    ippDelete(response);
    return printed ? 0 : 1;
}
