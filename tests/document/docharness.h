// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the document's image commands need around them in a test: an application object that
// offers the engine (loaded from a small model whose ranking is known) and the recent-image
// list, a document whose file dialog answers from a queue, and a message sink for the image
// class.

#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "engine/ocrengine.h"
#include "framework/docmanager.h"
#include "framework/recentfilelist.h"
#include "framework/winapp.h"
#include "image/dib.h"
#include "reading/modelset.h"
#include "tests/engine/modelbuilder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testpane {

inline constexpr std::uint16_t kSimplifiedBase = 0x4E00;  // codes of the simplified prototypes
inline constexpr std::uint16_t kTraditionalBase = 0x5000; // codes of the traditional prototypes

// With an all-zero matrix every glyph projects to the origin, so the distance of a prototype
// is the square of its first value and the ranking is known whatever the glyph: simplified
// prototype k (code 0x4E00 + k, value k + 1) ranks k-th under mask 1, traditional prototype k
// (code 0x5000 + k, value k + 1.5) ranks k-th under mask 2.
inline std::vector<testmodel::Prototype> KnownPrototypes(int nSimplified, int nTraditional)
{
    std::vector<testmodel::Prototype> prototypes;
    for (int k = nSimplified - 1; k >= 0; --k)
        prototypes.push_back({static_cast<std::uint16_t>(kSimplifiedBase + k), 1, {static_cast<float>(k + 1)}});
    for (int k = 0; k < nTraditional; ++k)
        prototypes.push_back({static_cast<std::uint16_t>(kTraditionalBase + k), 2, {static_cast<float>(k) + 1.5f}});
    return prototypes;
}

// The document with its file dialog replaced by a queue of answers (empty string = cancel).
class CScriptedDoc : public CGlyraDoc
{
public:
    void AnswerDialog(const QString& strPath) { m_answers.push_back(strPath); }
    // Names another file as the image's, as if it had been loaded from there.
    void SetImagePath(const QString& strPath) { m_strImagePath = strPath; }
    const QString& LastInitialDir() const { return m_strLastInitialDir; }
    int DialogCount() const { return m_nDialogs; }

protected:
    bool PromptImageFileName(QString& strPath, const QString& strInitialDir) override
    {
        ++m_nDialogs;
        m_strLastInitialDir = strInitialDir;
        if (m_answers.empty())
            return false;
        strPath = m_answers.front();
        m_answers.pop_front();
        return !strPath.isEmpty();
    }

private:
    std::deque<QString> m_answers;
    QString m_strLastInitialDir;
    int m_nDialogs = 0;
};

// The application object of the tests: the engine, loaded from a model written into a
// temporary folder, and a recent-image list as the program makes it.
class CTestApp : public CWinApp, public IGlyraServices
{
public:
    CTestApp(int nSimplified = 12, int nTraditional = 12)
    {
        SetDocManager(std::make_unique<CDocManager>(std::make_unique<CScriptedDoc>(),
                                                    QStringLiteral("RichText Files (*.rtf)|*.rtf||"),
                                                    QStringLiteral(".rtf")));
        m_pRecentImageList =
            std::make_unique<CRecentFileList>(0, QStringLiteral("Recent Image List"), QStringLiteral("Image%d"), 4, 30);
        // A negative count leaves the engine unloaded, for a test that loads another model.
        if (nSimplified >= 0)
            LoadKnownModel(nSimplified, nTraditional);
    }

    // Loads a model of known ranking; false when it could not be loaded.
    bool LoadKnownModel(int nSimplified, int nTraditional)
    {
        testmodel::WriteModel(ModelDir(), {}, KnownPrototypes(nSimplified, nTraditional));
        return Reload();
    }
    // Loads the model in strDir into the main engine alone (the set's other models and shares
    // stay those of the known model's folder).
    bool LoadMainEngine(const std::string& strDir)
    {
        return GetEngine().LoadModel((strDir + "/matrix.dat").c_str(), (strDir + "/param.dat").c_str()) != 0;
    }

    // Loads a model for black-and-white scans whose one prototype, in both sets, is wCode.
    bool LoadBilevelModel(std::uint16_t wCode)
    {
        WriteOneCharacterModel("bilevel", wCode);
        return Reload() && m_pModels->GetBilevel() != nullptr;
    }
    // Loads its model of thin strokes, of wCode alone in the same way.
    bool LoadThinModel(std::uint16_t wCode)
    {
        WriteOneCharacterModel("bilevel/thin", wCode);
        return Reload() && m_pModels->GetThin() != nullptr;
    }

    CModelSet& GetModels() override { return *m_pModels; }
    CRecentFileList* GetRecentImageList() override { return m_pRecentImageList.get(); }

    CScriptedDoc& Doc() { return *static_cast<CScriptedDoc*>(GetDocManager()->GetDocument()); }

    std::unique_ptr<CRecentFileList> m_pRecentImageList;

private:
    std::filesystem::path ModelDir() const { return m_modelDir.path().toStdString(); }

    // A new set over the model folder, as a start of the program would load it.
    bool Reload()
    {
        m_pModels = std::make_unique<CModelSet>([](const std::string& strText) { qWarning("%s", strText.c_str()); });
        return m_pModels->LoadMain(ModelDir().string());
    }

    void WriteOneCharacterModel(const char* pszFolder, std::uint16_t wCode)
    {
        const std::filesystem::path dir = ModelDir() / pszFolder;
        std::filesystem::create_directories(dir);
        testmodel::WriteModel(dir, {}, {{wCode, 3, {1.0f}}});
    }

    std::unique_ptr<CModelSet> m_pModels =
        std::make_unique<CModelSet>([](const std::string& strText) { qWarning("%s", strText.c_str()); });
    QTemporaryDir m_modelDir;
};

// Records what the image class reports instead of printing it.
class CDibMessages
{
public:
    CDibMessages()
    {
        m_previous = SetDibMessageSink([this](const std::string& strText) { m_texts.push_back(strText); });
    }
    ~CDibMessages() { SetDibMessageSink(m_previous); }
    const std::vector<std::string>& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

private:
    DibMessageSink m_previous;
    std::vector<std::string> m_texts;
};

inline bool WriteBytes(const QString& strPath, const std::vector<std::uint8_t>& bytes)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

} // namespace testpane
