#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

#include "application.h"
#include "tform1.h"

// The window shows its own errors while it runs; what is left to catch here
// (no memory or no thread before the window is up) ends the program with a
// message instead of an abort.
int main() {
    try {
        platform::Application Application("daisyworld");
        Application.Initialize();
        Application.CreateForm(Form1);
        Application.Run();
    } catch (const std::bad_alloc&) {
        std::fputs("daisyworld: out of memory\n", stderr);
        return 71;  // EX_OSERR
    } catch (const std::system_error& error) {
        const bool refused = error.code() == std::errc::resource_unavailable_try_again ||
                             error.code() == std::errc::not_enough_memory;
        std::fprintf(stderr, "daisyworld: %s: %s\n",
                     refused ? "the system refused a thread or memory" : "internal error",
                     error.what());
        return refused ? 71 : 70;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "daisyworld: internal error: %s\n", error.what());
        return 70;  // EX_SOFTWARE
    } catch (...) {
        std::fputs("daisyworld: internal error: an exception of unknown type\n", stderr);
        return 70;
    }
}
