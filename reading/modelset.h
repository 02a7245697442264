// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The models a page is read with, all found in the folder of the main model: the main model
// ("matrix.dat", "param.dat"), the model for black-and-white scans in kBilevelModelFolder and
// its model of thin strokes in kThinModelFolder, each optional, how common each hanzi is
// ("frequencies.txt", optional too) and which runs of hanzi are words ("words.txt", optional,
// used only with the frequencies). The optional ones are loaded when a page first needs
// them, so that a start or a grey page never waits for them. A damaged optional file is
// reported once, in the set's own words, and left aside: pages are then read without it.

#include "reading/charshares.h"
#include "reading/wordmodel.h"

#include <functional>
#include <memory>
#include <string>

class CDib;
class COcrEngine;

// The folder, beside the model, of a second model trained on black-and-white scans alone (its
// own matrix.dat and param.dat), which reads 1-bit pages better: a model trained for every
// kind of scan has to place its prototypes between the whole strokes of grey scans and the
// broken or merged ones of a 1-bit threshold.
inline constexpr const char* kBilevelModelFolder = "bilevel";

// The folder, beside the model, of a third model trained on black-and-white scans of thin
// strokes alone (their runs along the rows under kThinStrokeRun on average), which reads 1-bit
// pages of thin strokes: there the hairlines of Ming type are broken or gone.
inline constexpr const char* kThinModelFolder = "bilevel/thin";

// The trainer's note beside a model's files, which tells how many prototypes it has.
inline constexpr const char* kModelNoteName = "model.txt";

// The engines one page is read with (see ReadCells): pPage ranks its cells, pThin, when not
// null, ranks them instead where the page's strokes are thin.
struct PageEngines
{
    COcrEngine* pPage = nullptr;
    COcrEngine* pThin = nullptr;
};

class CModelSet
{
public:
    // Receives the text of each fault of an optional model, the shares or the words, once; the caller
    // adds its own name, or sends it where its messages go.
    using Report = std::function<void(const std::string& strText)>;

    explicit CModelSet(Report report);
    ~CModelSet();
    CModelSet(const CModelSet&) = delete;
    CModelSet& operator=(const CModelSet&) = delete;

    // Loads the main model, the shares and the words from strModelDir, where the optional models are
    // then looked for; strShownDir is that folder as messages name it (strModelDir when
    // empty). False when the main model cannot be used: the main engine's GetLoadFault says
    // why, and the caller reports it in its own words.
    bool LoadMain(const std::string& strModelDir, const std::string& strShownDir = std::string());
    // Makes this set read with source's models without loading them again: each engine shares
    // its prototype vectors with source's (COcrEngine::ShareModelOf), and the shares and the
    // words are source's. The optional models source has not looked for stay absent here, so that a
    // set used by another thread never loads anything. False when memory runs out.
    bool ShareModelsOf(const CModelSet& source);

    // The main model's engine: what a click ranks with, and what reads grey and colour pages.
    COcrEngine& GetMain() { return *m_pMain; }
    // How common each hanzi is; null when the model came without it or it is damaged.
    const CharacterShares* GetShares() const;
    // Which runs of hanzi are words; null when the model came without them or they are damaged.
    const WordModel* GetWords() const;
    // The engine of the model for black-and-white scans, loaded at the first call; null when
    // there is none or it is damaged.
    COcrEngine* GetBilevel();
    // The engine of its model of thin strokes, loaded at the first call (only beside the
    // model for black-and-white scans); null when there is none or it is damaged.
    COcrEngine* GetThin();
    // The engines a page is read with: for a 1-bit page the models for black-and-white scans
    // where they are there, else the main model.
    PageEngines ForPage(const CDib& dib);
    // The engines of the optional models as loaded so far, without looking for them.
    const COcrEngine* LoadedBilevel() const;
    const COcrEngine* LoadedThin() const;

private:
    struct COptional;
    COcrEngine* Optional(COptional& model, const char* pszFolder, const std::string& strInstead);

    std::string m_strDir;
    std::string m_strShownDir;
    Report m_report;
    std::unique_ptr<COcrEngine> m_pMain;
    std::shared_ptr<const CharacterShares> m_pShares; // null without a usable table
    std::shared_ptr<const WordModel> m_pWords;        // null without a usable table
    std::unique_ptr<COptional> m_pBilevel;
    std::unique_ptr<COptional> m_pThin;
};
