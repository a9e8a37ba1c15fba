#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

// How long work runs without the GIL before Python's signal handlers get a
// turn: Ctrl-C takes effect within this, and the time the work takes to
// notice its stop.
inline constexpr std::chrono::milliseconds SignalCheck{20};

// Whether this is the thread Python runs its signal handlers on. Call with
// the GIL held.
bool HandlesSignals();

// Runs work(stop) with the GIL released and returns what it returns. Only
// Python's main thread handles signals: there the work runs on a thread of
// its own while this one takes the GIL back every SignalCheck for Python's
// handlers. When one raises (KeyboardInterrupt on Ctrl-C), stop is set, the
// work's thread joined and the exception thrown; the work should return
// soon after stop is set. In any other thread the work runs here, as
// nothing could stop it. Call with the GIL held.
template <class Work>
auto Interruptibly(Work&& work) -> std::invoke_result_t<Work&, const std::atomic<bool>&> {
    using Result = std::invoke_result_t<Work&, const std::atomic<bool>&>;
    std::atomic<bool> stop{false};
    if (!HandlesSignals()) {
        pybind11::gil_scoped_release unlocked;
        return work(stop);
    }
    std::packaged_task<Result()> task([&] { return work(stop); });
    std::future<Result> done = task.get_future();
    bool interrupted = false;
    {
        pybind11::gil_scoped_release unlocked;
        std::thread worker;
        try {
            worker = std::thread([&task] { task(); });
        } catch (const std::system_error&) {
            // With no thread to spare the work still runs, here, as in a
            // thread that handles no signals.
            task();
        }
        if (worker.joinable()) {
            while (done.wait_for(SignalCheck) != std::future_status::ready) {
                pybind11::gil_scoped_acquire locked;
                if (PyErr_CheckSignals() != 0) {
                    interrupted = true;
                    break;
                }
            }
            stop = true;
            worker.join();
        }
    }
    // The handler's exception waits in this thread's state for the GIL.
    if (interrupted) throw pybind11::error_already_set();
    return done.get();
}
