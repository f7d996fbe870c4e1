// screen-probe: the benchmark's eyes on the X screen named by DISPLAY.
//   launch --colour RRGGBB [--min-width N] [--max-width N] [--timeout-ms N] [--log FILE]
//          -- PROGRAM [ARGUMENT]...
//       Starts the program in a session of its own and watches the screen until a button of
//       the colour and width is drawn; prints {"pid":…,"drawnMs":…,"button":{…}}, the time
//       counted from just before the program's exec. Then waits for its standard input to
//       close and stops the program's whole process group.
//   button --colour RRGGBB [--min-width N] [--max-width N] [--wait-ms N] [--gone]
//       Prints the topmost such button as {"left":…,"top":…,"width":…,"height":…}, waiting up
//       to the time for one to appear (or, with --gone, for none to be left).
//   column --x N --from N --to N --colour RRGGBB [--min-length N]
//       Prints the stretches of the colour down the column as [{"top":…,"bottom":…},…].
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "screen_grabber.hpp"
#include "screen_shapes.hpp"

// Passed to posix_spawnp so the launched program inherits this environment, DISPLAY included.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The sleep between grabs in launch and button; a button is seen at most this long, plus one grab,
// after it is drawn.
constexpr auto kPollInterval = std::chrono::milliseconds(4);

// The parsed command word, the options keyed by name without their leading dashes, and every word
// after "--" as given.
struct CommandLine {
    std::string command;
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> program;
};

// Every usage or setup error ends here, with the message on stderr and exit status 1.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "screen-probe: %s\n", message.c_str());
    std::exit(1);
}

// Each "--name" takes the next word as its value, except "--gone", which is stored as "1". A
// repeated option keeps its last value. For example, "button --colour 00a86b --gone" gives
// colour=00a86b and gone=1.
CommandLine parse(int argc, char** argv) {
    if (argc < 2) {
        fail("usage: screen-probe launch|button|column [OPTION VALUE]... [-- PROGRAM ...]");
    }
    CommandLine line;
    line.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            line.program.assign(argv + i + 1, argv + argc);
            break;
        }
        if (!word.starts_with("--")) {
            fail("unexpected " + std::string(word));
        }
        if (word == "--gone") {
            line.options["gone"] = "1";
            continue;
        }
        if (i + 1 >= argc) {
            fail("missing value after " + std::string(word));
        }
        line.options[std::string(word.substr(2))] = argv[++i];
    }
    return line;
}

// An empty fallback makes the option required, so a missing one fails; a value given on the
// command line is returned even if it is empty.
std::string option(const CommandLine& line, std::string_view name, std::string fallback = {}) {
    const auto found = line.options.find(name);
    if (found != line.options.end()) {
        return found->second;
    }
    if (fallback.empty()) {
        fail("--" + std::string(name) + " is needed");
    }
    return fallback;
}

// The whole text must parse in base 10, so "12px" or "" fails, because end does not reach the
// terminator.
int number(const CommandLine& line, std::string_view name, std::string fallback = {}) {
    const std::string text = option(line, name, std::move(fallback));
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') {
        fail("--" + std::string(name) + " takes a number, not " + text);
    }
    return static_cast<int>(value);
}

bench::Rgb colour(const CommandLine& line) {
    const auto parsed = bench::parse_colour(option(line, "colour"));
    if (!parsed) {
        fail("--colour takes RRGGBB in hexadecimal");
    }
    return *parsed;
}

// The defaults are widths 1 to 100000 and a height of at least 20; --min-height is read here too.
bench::ButtonShape button_shape(const CommandLine& line) {
    return {colour(line), number(line, "min-width", "1"), number(line, "max-width", "100000"),
            number(line, "min-height", "20")};
}

std::string box_json(const bench::Box& box) {
    return "{\"left\":" + std::to_string(box.left) + ",\"top\":" + std::to_string(box.top) +
           ",\"width\":" + std::to_string(box.width) + ",\"height\":" + std::to_string(box.height) +
           "}";
}

std::unique_ptr<bench::ScreenGrabber> open_screen() {
    std::string error;
    auto grabber = bench::ScreenGrabber::open(error);
    if (!grabber) {
        fail(error);
    }
    return grabber;
}

// find_buttons sorts by top, then left, so the front box is the topmost, and the leftmost among
// those at the same height. A refused grab ends the program.
std::optional<bench::Box> topmost_button(bench::ScreenGrabber& screen,
                                         const bench::ButtonShape& shape) {
    bench::ScreenImage image;
    if (!screen.grab(image)) {
        fail("the X server gave no picture of the screen");
    }
    const std::vector<bench::Box> buttons = bench::find_buttons(image, shape);
    if (buttons.empty()) {
        return std::nullopt;
    }
    return buttons.front();
}

// The spawned program's pid. It also names its process group, since the program starts its own
// session. It is global so the signal handler can reach it, and 0 means there is nothing to stop.
pid_t launched = 0;

// A negative pid sends the signal to every process in the group.
void stop_group(int signal) {
    if (launched > 0) {
        kill(-launched, signal);
    }
}

// _exit, not exit, because only async-signal-safe calls belong in a handler.
void on_stop_signal(int) {
    stop_group(SIGKILL);
    _exit(1);
}

// The program's whole group: asked first, then made to stop.
void stop_launched() {
    // The group gets five seconds after SIGTERM, checked every 20 ms for the leader's exit, before
    // SIGKILL reaches whatever is left. The last waitpid reaps the leader if it has ended.
    stop_group(SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(launched, nullptr, WNOHANG) == launched) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop_group(SIGKILL);
    waitpid(launched, nullptr, WNOHANG);
}

// Standard input is /dev/null, standard output is appended to the log, and standard error shares
// it. POSIX_SPAWN_SETSID makes the program a session and group leader, so stop_group reaches its
// children. posix_spawnp looks program[0] up in PATH.
pid_t spawn_program(const std::vector<std::string>& program, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> arguments;
    for (const std::string& word : program) {
        arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, arguments[0], &files, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        fail("cannot start " + program[0] + ": " + std::strerror(error));
    }
    return pid;
}

int launch(const CommandLine& line) {
    if (line.program.empty()) {
        fail("launch needs -- PROGRAM");
    }
    // The options are parsed and the screen opened before the clock starts, so their cost is not
    // in drawnMs.
    const bench::ButtonShape shape = button_shape(line);
    const auto timeout = std::chrono::milliseconds(number(line, "timeout-ms", "30000"));
    auto screen = open_screen();
    // The handlers are installed before the spawn, so a signal at any later point still takes the
    // program's group down.
    for (const int stop_signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        std::signal(stop_signal, on_stop_signal);
    }

    const auto started = Clock::now();
    launched = spawn_program(line.program, option(line, "log", "/dev/null"));
    std::optional<bench::Box> drawn;
    Clock::time_point seen;
    while (!drawn) {
        // seen is taken before the grab, so drawnMs runs to the start of the grab that found the
        // button; e.g. a grab begun 812.3 ms after started prints 812.3.
        seen = Clock::now();
        drawn = topmost_button(*screen, shape);
        if (drawn) {
            break;
        }
        // The program is reaped here, and launched is cleared so that no signal is sent to its
        // group id afterwards.
        if (waitpid(launched, nullptr, WNOHANG) == launched) {
            launched = 0;
            fail(line.program[0] + " ended before it drew the button");
        }
        // The timeout is checked only after a miss, so a button found on the last grab still
        // counts.
        if (seen - started > timeout) {
            stop_launched();
            fail(line.program[0] + " drew no button within the time");
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    const double drawn_ms = std::chrono::duration<double, std::milli>(seen - started).count();
    std::printf("{\"pid\":%d,\"drawnMs\":%.1f,\"button\":%s}\n", static_cast<int>(launched),
                drawn_ms, box_json(*drawn).c_str());
    std::fflush(stdout);
    // The display and the shared memory are released before the wait, which can be long.
    screen.reset();

    char buffer[256];
    // Reads until end of file or an error: whoever runs the probe keeps its input open for as long
    // as the program should run.
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    stop_launched();
    return 0;
}

// wait-ms defaults to 0, which means one grab and no waiting. With --gone, success is the first
// grab that finds no button, printed as null.
int button(const CommandLine& line) {
    const bench::ButtonShape shape = button_shape(line);
    const bool gone = line.options.contains("gone");
    // The deadline starts before the screen is opened, so opening it uses up part of the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(number(line, "wait-ms", "0"));
    auto screen = open_screen();
    for (;;) {
        const std::optional<bench::Box> found = topmost_button(*screen, shape);
        if (found && !gone) {
            std::printf("%s\n", box_json(*found).c_str());
            return 0;
        }
        if (!found && gone) {
            std::printf("null\n");
            return 0;
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "screen-probe: %s\n",
                         gone ? "the button is still there" : "no such button on the screen");
            return 1;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// One grab. --x, --from, --to and --colour are required, and --min-length defaults to 1.
int column(const CommandLine& line) {
    auto screen = open_screen();
    bench::ScreenImage image;
    if (!screen->grab(image)) {
        fail("the X server gave no picture of the screen");
    }
    const std::vector<bench::Run> runs =
        bench::column_runs(image, number(line, "x"), number(line, "from"), number(line, "to"),
                           colour(line), number(line, "min-length", "1"));
    std::string json = "[";
    for (const bench::Run& run : runs) {
        // More than the opening "[" means an entry is already written and needs a comma before the
        // next.
        if (json.size() > 1) {
            json += ",";
        }
        json += "{\"top\":" + std::to_string(run.top) +
                ",\"bottom\":" + std::to_string(run.bottom) + "}";
    }
    std::printf("%s]\n", json.c_str());
    return 0;
}

}  // namespace

// The exit status comes from the command; an unknown command fails with status 1.
int main(int argc, char** argv) {
    const CommandLine line = parse(argc, argv);
    if (line.command == "launch") {
        return launch(line);
    }
    if (line.command == "button") {
        return button(line);
    }
    if (line.command == "column") {
        return column(line);
    }
    fail("unknown command " + line.command);
}
