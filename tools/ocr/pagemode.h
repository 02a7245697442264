#pragma once
// glyra-ocr --page and --block: lays out whole pages or blocks of them and recognizes every
// character cell, several pages or blocks side by side with one engine per thread.

#include "reading/layout.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One page, or one block of a page.
struct PageJob
{
    std::string strImage;
    std::optional<LayoutBlock> block;
};

struct PageRunOptions
{
    std::filesystem::path modelDir;
    std::uint16_t wCharset = 1;
    bool bTsv = false;
    LayoutOptions layout;
    int nThreads = 1;
};

// Runs the jobs and prints their results in job order. Returns the exit status: 0 when every
// cell of every job was recognized, 1 when some cell or job yielded none (a layout refused,
// no character found), 2 when the model or some image cannot be used.
int RunPageJobs(const std::vector<PageJob>& jobs, const PageRunOptions& options);
