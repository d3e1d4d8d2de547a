// Swaps two names of one folder atomically, over and over, as another account
// could while a job prints: swap_names FOLDER A B SECONDS. Stops on SIGTERM or
// by itself after that long, always after an even number of swaps, so that
// each name ends where it began, and prints how many it made. Between swaps
// it lets the folder be looked up, as a real attacker's loop would have to
// for the other side to get anything done at all.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
volatile sig_atomic_t stop = 0;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: swap_names FOLDER A B SECONDS\n");
        return 2;
    }
    const int dir = ::open(argv[1], O_DIRECTORY | O_RDONLY);
    if (dir < 0) {
        std::fprintf(stderr, "swap_names: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    ::signal(SIGTERM, [](int) { stop = 1; });
    const time_t end = ::time(nullptr) + std::atol(argv[4]);
    long swaps = 0;
    while (swaps % 2 != 0 || (!stop && ::time(nullptr) < end)) {
        if (::renameat2(dir, argv[2], dir, argv[3], RENAME_EXCHANGE) != 0) {
            std::fprintf(stderr, "swap_names: cannot swap %s and %s: %s\n", argv[2], argv[3],
                         std::strerror(errno));
            return 1;
        }
        ++swaps;
        ::usleep(1000);
    }
    std::printf("%ld\n", swaps);
    return 0;
}
