// A small program for the process tests. "echo CODE ARGS...": writes every argument to standard
// output, each followed by a NUL byte, and exits with CODE. "sleep PIDFILE": writes its process id to
// PIDFILE and sleeps for a minute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "echo") == 0) {
        for (int i = 3; i < argc; ++i) {
            std::fwrite(argv[i], 1, std::strlen(argv[i]), stdout);
            std::fputc('\0', stdout);
        }
        std::fflush(stdout);
        return std::atoi(argv[2]);
    }
    if (argc >= 3 && std::strcmp(argv[1], "sleep") == 0) {
        if (FILE *f = std::fopen(argv[2], "w")) {
            std::fprintf(f, "%ld", static_cast<long>(getpid()));
            std::fclose(f);
        }
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    return 99;
}
