// A copy of the program as far as its start-up locks go (tests/support/program_copy.h):
// it takes the locks the program takes, in the working folder, answers
// "held", "in use" or "cannot lock" on its output and holds them until it is killed.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "platform/single_instance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::SingleInstance instance;
    switch (instance.state()) {
        case platform::InstanceLock::Held:
            std::puts("held");
            break;
        case platform::InstanceLock::InUse:
            std::puts("in use");
            break;
        case platform::InstanceLock::HeldByOther:
            std::puts("held by another program");
            break;
        case platform::InstanceLock::Unavailable:
            std::puts("cannot lock");
            break;
    }
    std::fflush(stdout);
    for (;;) ::pause();
}
