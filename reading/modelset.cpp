// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/modelset.h"

#include "engine/ocrengine.h"
#include "image/dib.h"

#include <filesystem>
#include <new>
#include <utility>

// Keeps the engines and tables that pages are read with, and picks the engines for each page.
// LoadMain notes the folder and loads the main engine and both tables, while the two engines for
// 1-bit pages stay in their slots until GetBilevel, GetThin or ForPage first asks Optional for
// them. ShareModelsOf fills the set from another one instead and marks both slots as decided, so
// that no file is opened later. One of the two must run before an optional engine is asked for: a
// slot gets a single attempt, and without a folder that attempt ends in null.
struct CModelSet::COptional
{
    std::unique_ptr<COcrEngine> pEngine; // null until loaded, and when missing or damaged
    bool bTried = false;                 // looked for (or, in a sharing set, decided)
};

CModelSet::CModelSet(Report report)
    : m_report(std::move(report)), m_pMain(std::make_unique<COcrEngine>()), m_pBilevel(std::make_unique<COptional>()),
      m_pThin(std::make_unique<COptional>())
{}

CModelSet::~CModelSet() = default;

bool CModelSet::LoadMain(const std::string& strModelDir, const std::string& strShownDir)
{
    m_strDir = strModelDir;
    m_strShownDir = strShownDir.empty() ? strModelDir : strShownDir;
    const std::filesystem::path dir(m_strDir);
    if (!m_pMain->LoadModel((dir / "matrix.dat").string().c_str(), (dir / "param.dat").string().c_str(),
                            (dir / kModelNoteName).string().c_str()))
        return false;
    // Optional: without it pages are read by the ink alone.
    auto pShares = std::make_shared<CharacterShares>();
    const std::string strShares = (dir / kFrequencyFileName).string();
    int nBadLine = 0;
    const SharesError error = pShares->Load(strShares, &nBadLine);
    if (error != SharesError::None && error != SharesError::Missing && m_report)
        m_report(SharesErrorText(error, strShares, nBadLine) + "; common hanzi are not preferred");
    // A table without entries becomes null, so users of GetShares need one test only. It is const
    // from here on, which lets ShareModelsOf give the same object to several sets.
    m_pShares = pShares->IsEmpty() ? nullptr : std::move(pShares);
    auto pWords = std::make_shared<WordModel>();
    const std::string strWords = (dir / kWordFileName).string();
    const WordsError wordsError = pWords->Load(strWords, &nBadLine);
    if (wordsError != WordsError::None && wordsError != WordsError::Missing && m_report)
        m_report(WordsErrorText(wordsError, strWords, nBadLine) + "; hanzi are not read as words");
    m_pWords = pWords->IsEmpty() ? nullptr : std::move(pWords);
    return true;
}

// The names, tables and slots are taken over one after another, so a false return can leave the
// set partly filled.
bool CModelSet::ShareModelsOf(const CModelSet& source)
{
    m_strDir = source.m_strDir;
    m_strShownDir = source.m_strShownDir;
    if (!m_pMain->ShareModelOf(*source.m_pMain))
        return false;
    m_pShares = source.m_pShares;
    m_pWords = source.m_pWords;
    for (const auto& [pMine, pTheirs] :
         {std::pair{m_pBilevel.get(), source.m_pBilevel.get()}, std::pair{m_pThin.get(), source.m_pThin.get()}})
    {
        pMine->bTried = true;
        // Drops an engine from earlier use, which would otherwise stay when source has none.
        pMine->pEngine.reset();
        if (pTheirs->pEngine == nullptr)
            continue;
        pMine->pEngine = std::make_unique<COcrEngine>();
        if (!pMine->pEngine->ShareModelOf(*pTheirs->pEngine))
            return false;
    }
    return true;
}

const CharacterShares* CModelSet::GetShares() const
{
    return m_pShares.get();
}

const WordModel* CModelSet::GetWords() const
{
    return m_pWords.get();
}

COcrEngine* CModelSet::Optional(COptional& model, const char* pszFolder, const std::string& strInstead)
{
    if (model.bTried)
        return model.pEngine.get();
    // Set before the search, so that an absent or damaged model is remembered too: later calls
    // return null without touching the disk or reporting again.
    model.bTried = true;
    // Without a main model there is no folder to look in.
    if (m_strDir.empty())
        return nullptr;
    const std::filesystem::path dir = std::filesystem::path(m_strDir) / pszFolder;
    const std::filesystem::path matrix = dir / "matrix.dat";
    const std::filesystem::path param = dir / "param.dat";
    // With an error code, a lookup that fails counts as absent instead of throwing. When just one
    // of the two files is there, the load is still tried.
    std::error_code error;
    // A model comes without it when neither file is there.
    if (!std::filesystem::exists(matrix, error) && !std::filesystem::exists(param, error))
        return nullptr;
    // Loaded apart from the slot and moved in only on success, so the slot never holds an engine
    // whose load failed.
    auto pEngine = std::make_unique<COcrEngine>();
    if (pEngine->LoadModel(matrix.string().c_str(), param.string().c_str(), (dir / kModelNoteName).string().c_str()))
    {
        model.pEngine = std::move(pEngine);
        return model.pEngine.get();
    }
    if (m_report)
        m_report("no usable matrix.dat and param.dat in '" +
                 (std::filesystem::path(m_strShownDir) / pszFolder).string() + "' (" +
                 ModelFaultText(pEngine->GetLoadFault()) + "); " + strInstead);
    return nullptr;
}

COcrEngine* CModelSet::GetBilevel()
{
    return Optional(*m_pBilevel, kBilevelModelFolder, "1-bit pages are read with the main model");
}

COcrEngine* CModelSet::GetThin()
{
    // This may itself load the black-and-white model. Without that model the thin slot is left
    // untried.
    if (GetBilevel() == nullptr)
        return nullptr;
    return Optional(*m_pThin, kThinModelFolder,
                    "1-bit pages of thin strokes are read with the model in '" +
                        (std::filesystem::path(m_strShownDir) / kBilevelModelFolder).string() + "'");
}

PageEngines CModelSet::ForPage(const CDib& dib)
{
    // Deeper pages return before either getter runs, so they cause no loading.
    if (dib.GetBitCount() != 1)
        return PageEngines{m_pMain.get(), nullptr};
    COcrEngine* pBilevel = GetBilevel();
    // When the main model stands in for the black-and-white one, GetThin gives null as well. The
    // set keeps ownership of both engines.
    return PageEngines{pBilevel != nullptr ? pBilevel : m_pMain.get(), GetThin()};
}

// Null can also mean that the model has not been looked for yet, since this leaves bTried alone.
const COcrEngine* CModelSet::LoadedBilevel() const
{
    return m_pBilevel->pEngine.get();
}

const COcrEngine* CModelSet::LoadedThin() const
{
    return m_pThin->pEngine.get();
}
