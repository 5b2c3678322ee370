/*
 * Spreads a list of file jobs over threads that draw the next index from one shared atomic
 * counter, so a slow file holds up the thread working on it and no other. A failure is kept in the
 * job itself as its refusal text. Once the threads are joined, a single pass over the jobs prints
 * the refusals in list order and settles the exit status.
 */
#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "core/errors.h"

namespace quarn::cli {

int DefaultThreads() {
    // hardware_concurrency() returns 0 when the number of cores is not known, which would mean no
    // thread.
    return std::max(1u, std::thread::hardware_concurrency());
}

int RunJobs(std::vector<FileJob>& jobs, int threads,
            const std::function<void(const FileJob&)>& work, bool progress) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex progressLock;
    const auto worker = [&] {
        // next++ hands out each index once, so no two threads touch the same job and the jobs need
        // no lock.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            FileJob& job = jobs[i];
            if (job.refusal.empty()) {
                bool failed = true;
                try {
                    work(job);
                    failed = false;
                } catch (const EditorError& error) {
                    job.refusal = error.message();
                } catch (const std::exception& error) {
                    job.refusal = error.what();
                } catch (...) {
                    job.refusal = "an unknown failure";
                }
                // A failure always says something, so it is never taken for success.
                if (failed && job.refusal.empty()) job.refusal = "failed";
            }
            const std::size_t finished = ++done;
            if (progress) {
                const std::lock_guard lock(progressLock);
                std::fprintf(stderr, "\r%zu of %zu files", finished, jobs.size());
                std::fflush(stderr);
            }
        }
    };
    // The calling thread works too: a count of 4 starts three more. An empty list gives 1, and
    // that worker ends at once.
    const int count = std::clamp(threads, 1, std::max(1, static_cast<int>(jobs.size())));
    std::vector<std::thread> pool;
    for (int i = 1; i < count; ++i) pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool) thread.join();
    if (progress && !jobs.empty()) std::fputc('\n', stderr);

    int status = 0;
    for (const FileJob& job : jobs) {
        if (job.refusal.empty()) continue;
        const std::string line = "quarn-kiv: " + job.input + ": " + job.refusal + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        status = 1;
    }
    return status;
}

}  // namespace quarn::cli
