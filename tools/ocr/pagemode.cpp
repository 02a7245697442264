// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ocr/pagemode.h"

#include "engine/ocrengine.h"
#include "image/dib.h"
#include "image/greylevels.h"
#include "imageview/recognize.h"
#include "reading/modelset.h"
#include "reading/output/fromlayout.h"
#include "reading/pagereading.h"
#include "reading/pdf/searchablepdf.h"
#include "reading/readpage.h"
#include "tools/common/textout.h"
#include "tools/ocr/messages.h"
#include "tools/ocr/pagefile.h"
#include "tools/ocr/progress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kExitRecognized = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUnusable = 2;
constexpr int kShownCandidates = 10;

// Where the image core's messages about the page a thread reads go.
thread_local std::string* t_pMessages = nullptr;
thread_local const std::string* t_pImage = nullptr;

struct JobResult
{
    std::string strOut;
    std::string strErr;
    int nExit = kExitRecognized;
    bool bHasGlyph = false;
    GlyphRaster lastGlyph; // the raster of the job's last recognized cell
    PageJobOutput output;  // what hOCR, ALTO and the PDF take of the job
    bool bDone = false;
};

std::string JobName(const PageJob& job)
{
    std::string strName = job.strImage;
    if (job.nPage >= 0)
    {
        strName += " [page ";
        strName += std::to_string(job.nPage + 1);
        strName += "]";
    }
    if (job.block)
    {
        // Appended piece by piece: GCC 12 at -O3 misreads "text" + std::string as overlapping.
        const char* pszSeparator = " ";
        for (const int n : {job.block->nX, job.block->nY, job.block->nWidth, job.block->nHeight})
        {
            strName += pszSeparator;
            strName += std::to_string(n);
            pszSeparator = ",";
        }
    }
    return strName;
}

const char* BreakName(LayoutBreak afterBreak, bool bSpaceAfter)
{
    switch (afterBreak)
    {
    case LayoutBreak::None: return bSpaceAfter ? "space" : "none";
    case LayoutBreak::Line: return "line";
    case LayoutBreak::Paragraph: return "paragraph";
    }
    return "none";
}

std::string LayoutReason(LayoutOutcome outcome, const CDib& dib)
{
    if (outcome == LayoutOutcome::UnsupportedDepth)
        return "unsupported resolution: " + std::to_string(dib.GetBitCount()) +
               " bits per pixel (1, 8 and 24 are recognized)";
    if (outcome == LayoutOutcome::NoImage)
        return std::string(LayoutMessage(outcome)) + ": it is " + std::to_string(dib.GetImageSize().cx) + " x " +
               std::to_string(dib.GetImageSize().cy);
    const char* pszMessage = LayoutMessage(outcome);
    return pszMessage != nullptr ? pszMessage : std::string();
}

std::string CellReason(RecognizeOutcome outcome)
{
    switch (outcome)
    {
    case RecognizeOutcome::NoInk: return "no ink in the square";
    case RecognizeOutcome::EmptyRectangle: return "square outside the image";
    default: return "the square cannot be recognized";
    }
}

class CPageReader
{
public:
    CPageReader(const PageRunOptions& options, CModelSet& models) : m_options(options), m_models(models) {}

    // Reads, lays out and recognizes one job; strPath is where its image is read from.
    void Run(int nJob, const PageJob& job, const std::string& strPath, JobResult& result)
    {
        t_pMessages = &result.strErr;
        t_pImage = &job.strImage;
        try
        {
            RunJob(nJob, job, strPath, result);
        }
        catch (const std::bad_alloc&)
        {
            result.strErr += "glyra-ocr: " + JobName(job) + ": out of memory\n";
            result.nExit = kExitUnusable;
        }
        t_pMessages = nullptr;
        t_pImage = nullptr;
    }

private:
    void RunJob(int nJob, const PageJob& job, const std::string& strPath, JobResult& result)
    {
        CPageFile file(m_options.nPdfDpi);
        CDib dib;
        if (file.Open(strPath, job.strImage) == 0 || !file.ReadPage(std::max(job.nPage, 0), dib))
        {
            result.strErr += "glyra-ocr: " + file.Error() + "\n";
            result.nExit = kExitUnusable;
            return;
        }
        GreyLevels greyLevels{};
        ComputeGreyLevels(dib, greyLevels, true);
        ComputeGreyLevels(dib, greyLevels, false);
        KeepPage(job, strPath, dib, result.output);

        PageReading page;
        const LayoutOutcome outcome = ReadPage(m_models, dib, greyLevels, job.block ? &*job.block : nullptr,
                                               m_options.layout, m_options.wCharset, page);
        const PageLayout& layout = page.layout;
        std::string strFailure;
        if (outcome != LayoutOutcome::Ready)
            strFailure = LayoutReason(outcome, dib);
        else if (layout.cells.empty())
            strFailure = "no characters found";
        if (!strFailure.empty())
        {
            result.strErr += "glyra-ocr: " + JobName(job) + ": " + strFailure + "\n";
            if (m_options.bTsv)
                result.strOut += std::to_string(nJob) + "\t-\t" + strFailure + "\n";
            result.nExit = kExitSomeFailed;
            return;
        }

        result.output.area = AreaFromReading(page, result.output.nWidth, result.output.nHeight);
        std::string& out = result.strOut;
        int nLastRecognized = -1;
        for (std::size_t i = 0; i < layout.cells.size(); ++i)
        {
            const LayoutCell& cell = layout.cells[i];
            const CellReading& reading = page.readings[i];
            if (m_options.bTsv)
                out += std::to_string(nJob) + "\t" + std::to_string(i) + "\t" + std::to_string(cell.nX) + "\t" +
                       std::to_string(cell.nY) + "\t" + std::to_string(cell.nSide) + "\t" +
                       BreakName(cell.afterBreak, reading.bSpaceAfter);
            if (reading.outcome == RecognizeOutcome::Ready)
            {
                nLastRecognized = static_cast<int>(i);
                const int nShown = std::min(reading.nearest.nCount, kShownCandidates);
                if (m_options.bTsv)
                    for (int k = 0; k < nShown; ++k)
                    {
                        out += '\t';
                        out += OneField(Character(reading.nearest.candidates[static_cast<std::size_t>(k)].code));
                        out += '\t';
                        out += DistanceText(reading.nearest.candidates[static_cast<std::size_t>(k)].distance);
                    }
            }
            else
            {
                const std::string strReason = CellReason(reading.outcome);
                result.strErr += "glyra-ocr: " + JobName(job) + ": cell " + std::to_string(i) + " (" +
                                 std::to_string(cell.nX) + "," + std::to_string(cell.nY) + "," +
                                 std::to_string(cell.nSide) + "): " + strReason + "\n";
                if (m_options.bTsv)
                    out += "\t-\t" + strReason;
                result.nExit = kExitSomeFailed;
            }
            if (m_options.bTsv)
                out += "\n";
        }
        if (!m_options.bTsv)
            out += PageText(page);
        // Kept so that temp.raw can be written afresh in the user's folder at the end.
        if (nLastRecognized >= 0)
        {
            const LayoutCell& cell = layout.cells[static_cast<std::size_t>(nLastRecognized)];
            result.bHasGlyph =
                CaptureGlyph(dib, greyLevels, cell.nX, cell.nY, cell.nSide, result.lastGlyph) == CaptureOutcome::Ready;
        }
    }

    // What the output formats keep of the page: its image for a PDF, compressed here, beside
    // the other jobs, and only for the first block of an image.
    void KeepPage(const PageJob& job, const std::string& strPath, const CDib& dib, PageJobOutput& output)
    {
        output.bImage = true;
        output.bStartsPage = job.bFirstOfImage;
        output.strImage = job.strImage;
        output.nWidth = dib.GetImageSize().cx;
        output.nHeight = dib.GetImageSize().cy;
        DibResolution(dib, output.dDpiX, output.dDpiY);
        if (m_options.format != PageFormat::Pdf || !job.bFirstOfImage)
            return;
        PdfPageImage image;
        // A JPEG page goes into the PDF as it came, not decoded and coded again.
        std::ifstream file(strPath, std::ios::binary);
        unsigned char header[3] = {};
        if (file.read(reinterpret_cast<char*>(header), sizeof header) && header[0] == 0xFF && header[1] == 0xD8 &&
            header[2] == 0xFF)
        {
            file.seekg(0);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                                  std::istreambuf_iterator<char>());
            if (PdfImageFromJpeg(bytes, output.nWidth, output.nHeight, image))
            {
                image.dDpiX = output.dDpiX;
                image.dDpiY = output.dDpiY;
                output.image = std::move(image);
                return;
            }
        }
        if (PdfImageFromDib(dib, image) && DeflatePdfImage(image))
            output.image = std::move(image);
    }

    const PageRunOptions& m_options;
    CModelSet& m_models;
};

// A folder of this run's own, for the temp.raw files the engines of parallel jobs write.
std::optional<fs::path> MakePrivateFolder()
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error)
        return std::nullopt;
    std::random_device device;
    std::mt19937_64 random(device() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int nTry = 0; nTry < 16; ++nTry)
    {
        const fs::path dir = base / ("glyra-ocr-" + std::to_string(random()));
        // create_directory is false for a folder that already exists: never someone else's.
        if (fs::create_directory(dir, error) && !error)
            return dir;
    }
    return std::nullopt;
}

// Writes a job's result to the output and its messages to standard error.
void Print(const std::vector<PageJob>& jobs, std::size_t nJob, const JobResult& result, const PageRunOptions& options,
           CPageOutput& output, CProgress& progress)
{
    std::string strMessages = result.strErr;
    if (options.format == PageFormat::Text && jobs.size() > 1 &&
        (result.nExit != kExitUnusable || !result.strOut.empty()))
        output.WriteText((nJob > 0 ? "\n==> " : "==> ") + JobName(jobs[nJob]) + " <==\n");
    PageJobOutput page = result.output;
    page.strText = result.strOut;
    output.AddJob(page);
    if (const std::string strWarnings = output.TakeWarnings(); !strWarnings.empty())
        strMessages += "glyra-ocr: " + strWarnings;
    progress.Message(strMessages);
    progress.Step();
}

} // namespace

int RunPageJobs(const std::vector<PageJob>& jobs, const PageRunOptions& options)
{
    SetDibMessageSink([](const std::string& strText) {
        if (t_pMessages != nullptr && t_pImage != nullptr)
            *t_pMessages += "glyra-ocr: " + *t_pImage + ": " + strText + "\n";
        else
            std::cerr << "glyra-ocr: " << strText << '\n';
    });

    // The output is opened first, so that a path that cannot be written is told before any
    // page is read. Absolute, since parallel jobs run in a folder of their own.
    std::string strOutput = options.strOutput;
    if (!IsStandardOutput(strOutput))
    {
        std::error_code outputError;
        const fs::path absolute = fs::absolute(fs::path(strOutput), outputError);
        if (!outputError)
            strOutput = absolute.string();
    }
    const bool bOneImage = std::all_of(jobs.begin(), jobs.end(),
                                       [&](const PageJob& job) { return job.strImage == jobs.front().strImage; });
    const int nPages =
        static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [](const PageJob& job) { return job.bFirstOfImage; }));
    CPageOutput output(options.format, strOutput, nPages,
                       bOneImage && !jobs.empty() ? jobs.front().strImage : std::string());
    if (!output.Begin())
    {
        std::cerr << "glyra-ocr: " << output.Error() << '\n';
        return kExitUnusable;
    }

    // One engine per thread: an engine keeps its glyph, features and ranking in itself.
    const int nThreads = static_cast<int>(std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(options.nThreads, 1)), 1, std::max<std::size_t>(jobs.size(), 1)));
    // Absolute, since parallel jobs load it after moving to their private folder.
    std::error_code absoluteError;
    fs::path modelDir = fs::absolute(options.modelDir, absoluteError);
    if (absoluteError)
        modelDir = options.modelDir;
    // The first set is loaded here, so that a missing model is reported before any job; the
    // sets of the other threads take its models and share their prototype vectors, which then
    // stay in the cache once for all of them.
    const auto report = [](const std::string& strText) { std::cerr << "glyra-ocr: " << strText << '\n'; };
    std::vector<std::unique_ptr<CModelSet>> sets;
    for (int i = 0; i < nThreads; ++i)
        sets.push_back(std::make_unique<CModelSet>(report));
    CModelSet& models = *sets.front();
    if (!models.LoadMain(modelDir.string(), options.modelDir.string()))
    {
        std::cerr << "glyra-ocr: Unable to initialize OCR engine ! (" << ModelFaultText(models.GetMain().GetLoadFault())
                  << ")\n";
        return kExitUnusable;
    }
    if (CountSelectedPrototypes(models.GetMain(), options.wCharset) == 0)
    {
        std::cerr << "glyra-ocr: " << CharsetSelectsNothing(options.wCharset, options.modelDir.string()) << '\n';
        return kExitUnusable;
    }
    // The models of 1-bit pages are loaded only when a page of the run needs them, and before
    // any job, so that the threads never load a model themselves.
    if (std::any_of(jobs.begin(), jobs.end(), [](const PageJob& job) { return MayHaveOneBitPages(job.strImage); }))
        models.GetThin();
    // They read under the same mask.
    for (const auto& [pEngine, pszFolder] :
         {std::pair{models.LoadedBilevel(), kBilevelModelFolder}, std::pair{models.LoadedThin(), kThinModelFolder}})
        if (pEngine != nullptr && CountSelectedPrototypes(*pEngine, options.wCharset) == 0)
        {
            std::cerr << "glyra-ocr: "
                      << CharsetSelectsNothing(options.wCharset, (options.modelDir / pszFolder).string()) << '\n';
            return kExitUnusable;
        }

    std::vector<JobResult> results(jobs.size());
    int nExit = kExitRecognized;
    CProgress progress(static_cast<int>(jobs.size()), !options.bQuiet);
    // Ends the output: a failed one leaves the old file and ends the run with status 2.
    const auto finish = [&]() {
        const bool bWritten = output.Finish();
        if (const std::string strWarnings = output.TakeWarnings(); !strWarnings.empty())
            progress.Message("glyra-ocr: " + strWarnings);
        progress.Finish();
        if (!bWritten)
        {
            std::cerr << "glyra-ocr: " << output.Error() << '\n';
            nExit = kExitUnusable;
        }
        return nExit;
    };
    auto account = [&nExit](const JobResult& result) { nExit = std::max(nExit, result.nExit); };

    // Every recognition writes temp.raw to the current folder, and the engines of parallel
    // jobs would write it all at once: the file could end up holding parts of several glyphs.
    // Parallel jobs therefore run in a private folder, and the last cell is normalized once
    // more in the user's folder at the end, so that temp.raw holds what a single run leaves.
    std::optional<fs::path> privateDir;
    std::error_code error;
    const fs::path userDir = fs::current_path(error);
    if (nThreads > 1 && !error)
    {
        privateDir = MakePrivateFolder();
        if (privateDir)
        {
            fs::current_path(*privateDir, error);
            if (error)
            {
                fs::remove(*privateDir, error);
                privateDir.reset();
            }
        }
    }
    if (nThreads > 1 && !privateDir)
        std::cerr << "glyra-ocr: no private folder for the parallel jobs; they run one after another\n";

    if (!privateDir)
    {
        CPageReader reader(options, models);
        for (std::size_t i = 0; i < jobs.size(); ++i)
        {
            reader.Run(static_cast<int>(i), jobs[i], jobs[i].strImage, results[i]);
            Print(jobs, i, results[i], options, output, progress);
            account(results[i]);
            // Its page is in the output: the job's memory is not needed any longer.
            results[i] = JobResult();
        }
        return finish();
    }

    std::vector<std::string> paths;
    for (const PageJob& job : jobs)
        paths.push_back(fs::absolute(userDir / fs::path(job.strImage)).string());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> nNext{0};
    std::vector<std::thread> threads;
    std::atomic<bool> bLoadFailed{false};
    for (int t = 0; t < nThreads; ++t)
        threads.emplace_back([&, t] {
            CModelSet& threadModels = *sets[static_cast<std::size_t>(t)];
            if (t > 0 && !threadModels.ShareModelsOf(models))
            {
                // Out of memory: this thread takes no job, the others go on.
                bLoadFailed = true;
                return;
            }
            CPageReader reader(options, threadModels);
            for (std::size_t i = nNext++; i < jobs.size(); i = nNext++)
            {
                JobResult result;
                reader.Run(static_cast<int>(i), jobs[i], paths[i], result);
                result.bDone = true;
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    results[i] = std::move(result);
                }
                ready.notify_all();
            }
        });
    // Results are printed in job order as soon as each is complete.
    for (std::size_t i = 0; i < jobs.size(); ++i)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return results[i].bDone; });
        lock.unlock();
        Print(jobs, i, results[i], options, output, progress);
        account(results[i]);
        // The last glyph is kept for temp.raw; the page itself is in the output.
        results[i].strOut.clear();
        results[i].output = PageJobOutput();
    }
    for (std::thread& thread : threads)
        thread.join();
    if (bLoadFailed)
        std::cerr << "glyra-ocr: a parallel job could not take the model; the others read its pages\n";

    fs::current_path(userDir, error);
    const bool bBack = !error;
    fs::remove_all(*privateDir, error);
    for (std::size_t i = jobs.size(); bBack && i-- > 0;)
        if (results[i].bHasGlyph)
        {
            const GlyphRaster& glyph = results[i].lastGlyph;
            models.GetMain().Recognize(glyph.pixels.data(), glyph.width, glyph.height, options.wCharset);
            break;
        }
    return finish();
}
