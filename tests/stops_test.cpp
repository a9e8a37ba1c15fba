// What stops a program that has not finished: an exception of any kind, a
// system that refuses a thread or memory, a sweep that leaves the model's
// domain. Each ends with the program's name, a status of its own and no
// file left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "exportoptions.h"
#include "exportrun.h"
#include "orderedpool.h"
#include "runguard.h"
#include "scratchfolder.h"
#include "sweepsummary.h"
#include "tdaisywld.h"

namespace {

// Under AddressSanitizer a limit on the address space stops the program
// before main, since its shadow memory is reserved up front.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif
#else
constexpr bool AddressSanitized = false;
#endif

// Says on err that it is gone, so that a message after it shows the stack
// has unwound first.
struct Held {
    std::ostream& err;
    ~Held() { err << "[temporary removed]"; }
};

TEST(RunGuardTest, EndsWithTheProgramsNameAndTheStatusOfWhatStoppedIt) {
    const struct {
        const char* thrown;
        std::function<void()> raise;
        int status;
        std::string message;
    } cases[] = {
        {"nothing", [] {}, 3, ""},
        {"bad_alloc", [] { throw std::bad_alloc(); }, 71, "prog: out of memory\n"},
        {"no thread",
         [] {
             throw std::system_error(
                 std::make_error_code(std::errc::resource_unavailable_try_again));
         },
         71, "prog: the system refused a thread or memory: "},
        {"ENOMEM",
         [] { throw std::system_error(std::make_error_code(std::errc::not_enough_memory)); }, 71,
         "prog: the system refused a thread or memory: "},
        {"another system error",
         [] { throw std::system_error(std::make_error_code(std::errc::invalid_argument)); }, 70,
         "prog: internal error: "},
        {"logic_error", [] { throw std::logic_error("broken"); }, 70,
         "prog: internal error: broken\n"},
        {"int", [] { throw 7; }, 70, "prog: internal error: an exception of unknown type\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        const int status = RunGuarded("prog", err, [&] {
            Held held{err};
            c.raise();
            return 3;
        });
        EXPECT_EQ(status, c.status) << c.thrown;
        EXPECT_TRUE(err.str().starts_with("[temporary removed]" + c.message))
            << c.thrown << " said " << err.str();
    }
}

// The pages the process maps now, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * rlim_t(::sysconf(_SC_PAGESIZE));
}

TEST(OrderedPoolTest, AThreadTheSystemRefusesStopsThoseStartedAndIsPassedOn) {
    if (AddressSanitized) GTEST_SKIP() << "a limit on the address space stops ASan";
    // In a child, so that the limit ends with it: room for a few threads'
    // stacks, not for a thousand.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const rlim_t limit = AddressSpaceInUse() + (64 << 20);
        const rlimit space{limit, limit};
        if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(10);
        std::atomic<std::uint64_t> done{0};
        try {
            OrderedPool<int> pool(MaxWorkers, 1'000'000'000,
                                  [&](std::size_t, std::uint64_t, int&) { ++done; });
            ::_exit(11);  // every thread started: the limit did not hold
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        // No thread of the pool is left to do work.
        const std::uint64_t after = done;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::_exit(done == after ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: the limit did not hold, "
                                         "12: a thread went on working";
}

struct ProgramRun {
    int status = -1;  // 128 + the signal's number when a signal ended it
    std::string err;
};

// Runs a program in folder with its address space limited to limitBytes and
// its threads' stacks to 8 MiB each.
ProgramRun RunLimited(const std::string& folder, const std::vector<std::string>& args,
                      rlim_t limitBytes) {
    const ScratchFolder logs;
    const std::string errPath = logs / "err";
    const pid_t child = ::fork();
    if (child == 0) {
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errFd < 0 || ::dup2(errFd, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(120);
        const rlimit stack{8 << 20, 8 << 20};
        const rlimit space{limitBytes, limitBytes};
        if (::setrlimit(RLIMIT_STACK, &stack) != 0 || ::setrlimit(RLIMIT_AS, &space) != 0)
            ::_exit(121);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    ProgramRun run;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = ReadFile(errPath);
    return run;
}

TEST(ScanProgramTest, ARefusedThreadOrMemoryEndsWith71AndLeavesNoTemporary) {
    if (AddressSanitized) GTEST_SKIP() << "a limit on the address space stops ASan";
    const ScratchFolder folder;
    // A thousand threads' stacks of 8 MiB in 150 MB: the system refuses most.
    const ProgramRun run =
        RunLimited(folder.Path(),
                   {DAISY_SCAN, "--jobs", "1024", "--species", "1..10", "--white", "0..1:0.05",
                    "--black", "0..1:0.05", "--summary", "s.csv", "--curves", "c.csv"},
                   150'000'000);
    EXPECT_EQ(run.status, 71) << run.err;
    EXPECT_TRUE(run.err.starts_with("daisyworld-scan: the system refused a thread or memory: ") ||
                run.err == "daisyworld-scan: out of memory\n")
        << run.err;
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>());
}

TEST(ExportRunTest, ASweepThatLeavesTheModelsDomainStopsWith65AndWritesNoFile) {
    const ScratchFolder folder;
    ExportOptions options;
    options.parameters.insulation = 1.5e10;
    options.csvPath = folder / "curves.csv";
    options.pngPath = folder / "chart.png";
    options.quiet = true;

    TDaisyWld world(nullptr);
    world.SetInsulation(options.parameters.insulation);
    world.Run(2, false, 0.8, 0.2);
    const std::int32_t invalid = FirstInvalidPoint(world.GetSweep());
    ASSERT_GE(invalid, 0) << "insulation 1.5e10 no longer leaves the domain";

    std::ostringstream err;
    EXPECT_EQ(RunExport(options, err), 65);
    EXPECT_EQ(err.str(), "daisyworld-export: " + InvalidPointNote(invalid) + "\n");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>());

    // The same options at the model's own insulation write both files.
    options.parameters.insulation = TDaisyWld::DefaultInsulation;
    std::ostringstream fine;
    EXPECT_EQ(RunExport(options, fine), 0) << fine.str();
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"chart.png", "curves.csv"}));
}

}  // namespace
