#include "runguard.h"

#include <exception>
#include <new>
#include <ostream>
#include <system_error>

namespace {

// What std::thread throws when the system will not start one, and what an
// allocation under a limit reports through the system.
bool SystemRefused(const std::system_error& error) {
    return error.code() == std::errc::resource_unavailable_try_again ||
           error.code() == std::errc::not_enough_memory;
}

}  // namespace

int RunGuarded(const char* program, std::ostream& err, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        err << program << ": out of memory\n";
        return GuardSystemRefused;
    } catch (const std::system_error& error) {
        if (SystemRefused(error)) {
            err << program << ": the system refused a thread or memory: " << error.what() << '\n';
            return GuardSystemRefused;
        }
        err << program << ": internal error: " << error.what() << '\n';
    } catch (const std::exception& error) {
        err << program << ": internal error: " << error.what() << '\n';
    } catch (...) {
        err << program << ": internal error: an exception of unknown type\n";
    }
    return GuardInternalError;
}
