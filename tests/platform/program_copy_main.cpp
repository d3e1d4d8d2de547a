// A copy of the program as far as its start-up locks go (tests/support/program_copy.h):
// it takes the locks the program takes, in the working folder, answers
// "acquired" or "refused" on its output and holds them until it is killed.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "platform/single_instance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::SingleInstance instance;
    std::puts(instance.acquired() ? "acquired" : "refused");
    std::fflush(stdout);
    for (;;) ::pause();
}
