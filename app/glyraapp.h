// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: owns the recognition engine and the recent-image list for the
// whole run, starts the program (document, main window, command line, recent images,
// model) and writes the recent-image list back at the end.

#include "document/glyraservices.h"
#include "engine/ocrengine.h"
#include "framework/winapp.h"
#include "reading/modelset.h"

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
    // icon and returns false. Then loads the frequencies of the hanzi when they are there; the
    // models of 1-bit pages are loaded when a page first needs them (a damaged table or model
    // is reported on the console and left aside).
    bool LoadOcrModel();
    // Writes the recent-image list to the profile and deletes it (nothing when there is none).
    void WriteRecentImageList();

    CGlyraDoc* GetGlyraDoc() const;

    // The opening of the command line's help text.
    static QString CommandLineDescription();

    // Help > About Glyra: the About box, modal.
    void OnAppAbout();
    // Help > Help Index: the index of the help's subjects.
    void OnHelpIndex();

    CModelSet& GetModels() override { return m_models; }
    CRecentFileList* GetRecentImageList() override { return m_pRecentImageList.get(); }
    // The executable's directory, with separator, once LoadOcrModel has looked there.
    const QString& GetModuleDir() const { return m_strModuleDir; }

protected:
    // The main window over the document; null when it could not be built.
    virtual std::unique_ptr<CFrameWnd> CreateMainFrame(CGlyraDoc& document);
    // The directory the model is loaded from: the executable's.
    virtual QString ModuleDirectory() const;

private:
    QString m_strModuleDir;                              // the executable's directory, with separator
    CModelSet m_models;                                  // the engine and the models pages are read with
    std::unique_ptr<CRecentFileList> m_pRecentImageList; // null until start-up creates it
    std::function<void(const std::string&)> m_previousDibSink;
};

// The application object, or null outside its life.
CGlyraApp* GetGlyraApp();
