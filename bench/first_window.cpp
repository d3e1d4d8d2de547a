// Starts a command and says how long it took until its first window with a
// title was mapped on the X display: "<seconds> <title>" (the command's own
// output goes to the error output). The command then
// ends with its process group (SIGTERM, as a session's end would). For the
// start benchmark (bench/start_bench.sh); a window manager would reparent the
// windows, so the display is a bare one (Xvfb).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

std::string title(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    std::string text;
    if (reply)
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_window COMMAND [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_window: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t net_name = atom(c, "_NET_WM_NAME"), utf8 = atom(c, "UTF8_STRING");
    xcb_flush(c);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // The answer alone goes to the output: what the command says, to the error output.
        ::setpgid(0, 0);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    ::setpgid(child, child);
    int status = 0;
    pollfd display{xcb_get_file_descriptor(c), POLLIN, 0};
    // A command that ends before it shows a window is told, not waited for.
    while (::waitpid(child, &status, WNOHANG) == 0 && !xcb_connection_has_error(c)) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            ::poll(&display, 1, 50);
            continue;
        }
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
        std::free(event);
        if (!mapped) continue;
        std::string name = title(c, window, net_name, utf8);
        if (name.empty()) name = title(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (name.empty()) continue;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%.3f %s\n", took.count(), name.c_str());
        std::fflush(stdout);
        ::kill(-child, SIGTERM);
        ::waitpid(child, &status, 0);
        xcb_disconnect(c);
        return 0;
    }
    std::fprintf(stderr, "first_window: %s ended before it showed a window\n", argv[1]);
    ::kill(-child, SIGTERM);
    ::waitpid(child, &status, 0);
    return 1;
}
