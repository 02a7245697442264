// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs fn(task) for task = 0 ... nTasks - 1 on nThreads threads. Which thread runs a task
// varies; callers keep results per task so that the outcome does not.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

template <typename Fn>
void ParallelFor(std::int64_t nTasks, int nThreads, Fn fn)
{
    std::atomic<std::int64_t> nNext{0};
    auto worker = [&]() {
        for (;;)
        {
            std::int64_t n = nNext.fetch_add(1);
            if (n >= nTasks)
                return;
            fn(n);
        }
    };
    int nCount = static_cast<int>(std::min<std::int64_t>(std::max(1, nThreads), std::max<std::int64_t>(1, nTasks)));
    if (nCount == 1)
    {
        worker();
        return;
    }
    std::vector<std::thread> vecThreads;
    for (int t = 0; t < nCount; ++t)
        vecThreads.emplace_back(worker);
    for (std::thread& t : vecThreads)
        t.join();
}
