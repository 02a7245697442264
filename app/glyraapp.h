#pragma once
// The application object: owns the recognition engine and the recent-image list for the
// whole run, starts the program (document, main window, command line, recent images,
// model) and writes the recent-image list back at the end.

#include "document/glyraservices.h"
#include "engine/ocrengine.h"
#include "reading/charshares.h"
#include "framework/winapp.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class CFrameWnd;
class CGlyraDoc;
class CRecentFileList;

class CGlyraApp : public CWinApp, public IGlyraServices
{
public:
    CGlyraApp();
    ~CGlyraApp() override;

    // Start-up: profile settings, the document and its manager, the main window, the
    // command line (a file argument opens that document), the recent-image list and the
    // model. False (the program ends) when the command line's document cannot be opened or
    // the model cannot be loaded, and after --help, --version, --print or a bad command line.
    bool InitInstance() override;
    // Shut-down: writes the recent-image list back, then the framework's settings.
    int ExitInstance() override;

    // Creates the recent-image list ("Recent Image List"/"Image%d", 4 entries, 30 characters
    // shown) and fills it from the profile.
    void CreateRecentImageList();
    // Loads "matrix.dat" and "param.dat" from the executable's directory, whatever the
    // current directory; on failure shows "Unable to initialize OCR engine !" with the stop
    // icon and returns false. Then loads the frequencies of the hanzi when they are there (a
    // damaged table is reported on the console and left aside).
    bool LoadOcrModel();
    // Writes the recent-image list to the profile and deletes it (nothing when there is none).
    void WriteRecentImageList();

    CGlyraDoc* GetGlyraDoc() const;

    // The opening of the command line's help text.
    static QString CommandLineDescription();

    // Help > About Glyra: the About box, modal.
    void OnAppAbout();
    // Help > Help Index: the contents of the help.
    void OnHelpIndex();

    COcrEngine& GetEngine() override { return m_engine; }
    const CharacterShares* GetCharacterShares() override { return m_shares.IsEmpty() ? nullptr : &m_shares; }
    // Loads the model for black-and-white scans from "bilevel" beside the program on the first
    // call; null when there is none, or a damaged one (reported on the console, once).
    COcrEngine* GetBilevelEngine() override;
    // Loads the model of thin strokes from "bilevel/thin" in the same way, with the model for
    // black-and-white scans.
    COcrEngine* GetThinEngine() override;
    CRecentFileList* GetRecentImageList() override { return m_pRecentImageList.get(); }

    QString m_strModuleDir;                              // the executable's directory, with separator
    COcrEngine m_engine;                                 // the recognition engine
    CharacterShares m_shares;                            // how common each hanzi is, when the model has it
    std::unique_ptr<COcrEngine> m_pBilevelEngine;        // for 1-bit pages, when the model has one
    bool m_bBilevelTried = false;                        // GetBilevelEngine has looked for it
    std::unique_ptr<COcrEngine> m_pThinEngine;           // for 1-bit pages of thin strokes, when there is one
    bool m_bThinTried = false;                           // GetThinEngine has looked for it
    std::unique_ptr<CRecentFileList> m_pRecentImageList; // null until start-up creates it

protected:
    // The main window over the document; null when it could not be built.
    virtual std::unique_ptr<CFrameWnd> CreateMainFrame(CGlyraDoc& document);
    // The directory the model is loaded from: the executable's.
    virtual QString ModuleDirectory() const;

private:
    std::function<void(const std::string&)> m_previousDibSink;
};

// The application object, or null outside its life.
CGlyraApp* GetGlyraApp();
