// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// glyra-ocr --page and --block: lays out whole pages or blocks of them and recognizes every
// character cell, several pages or blocks side by side with one engine per thread.

#include "reading/layout.h"
#include "tools/ocr/pageoutput.h"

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
    bool bFirstOfImage = true; // the first job of its page, which starts that page
    int nPage = -1;            // the page of a file of several pages (0 = the first); -1: the one page
};

struct PageRunOptions
{
    std::filesystem::path modelDir;
    std::uint16_t wCharset = 1;
    bool bTsv = false; // the format is Tsv
    PageFormat format = PageFormat::Text;
    std::string strOutput = "-"; // the output file, "-" for standard output
    bool bQuiet = false;         // no progress on standard error
    LayoutOptions layout;
    int nThreads = 1;
    int nPdfDpi = 300; // the resolution PDF pages are rendered at
};

// Runs the jobs and writes their results in job order, in the format, to the output (the
// jobs of one image are one page of hOCR, ALTO and PDF). Returns the exit status: 0 when
// every cell of every job was recognized, 1 when some cell or job yielded none (a layout
// refused, no character found), 2 when the model, some image or the output cannot be used.
int RunPageJobs(const std::vector<PageJob>& jobs, const PageRunOptions& options);
