// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small main window for the pane tests: the image pane and the text pane of one document
// side by side, ten result controls above them, and the result display the capture fills.

#include "document/glyraview.h"
#include "framework/frame.h"
#include "imageview/imageview.h"
#include "imageview/recognize.h"
#include "imageview/resultctrl.h"
#include "imageview/resultdisplay.h"
#include "resources/resource.h"
#include "tests/document/docharness.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSplitter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>

namespace testpane {

class CTestFrame : public CFrameWnd, public IResultDisplay
{
public:
    explicit CTestFrame(CGlyraDoc& document)
    {
        auto* pCentral = new QWidget(this);
        auto* pLayout = new QVBoxLayout(pCentral);
        auto* pBar = new QWidget(pCentral);
        auto* pBarLayout = new QHBoxLayout(pBar);
        for (int i = 0; i < 10; ++i)
        {
            m_resultCtrls[i] = new CResultCtrl(IDC_RESULT_FIRST + i, pBar);
            m_resultCtrls[i]->setFixedSize(42, 40);
            pBarLayout->addWidget(m_resultCtrls[i]);
        }
        pLayout->addWidget(pBar);
        auto* pSplitter = new QSplitter(pCentral);
        m_pImageView = new CImageView(pSplitter);
        m_pTextView = new CGlyraView(pSplitter);
        pSplitter->addWidget(m_pImageView);
        pSplitter->addWidget(m_pTextView);
        pLayout->addWidget(pSplitter, 1);
        setCentralWidget(pCentral);

        m_pImageView->SetDocument(&document);
        m_pTextView->SetDocument(&document);
        AddView(m_pImageView);
        AddView(m_pTextView);
        SetActiveView(m_pImageView);
        m_pTextView->OnInitialUpdate();
        m_pImageView->OnInitialUpdate();
    }
    ~CTestFrame() override
    {
        // The panes go before the document they show.
        m_pImageView->SetDocument(nullptr);
        m_pTextView->SetDocument(nullptr);
    }

    void SetResultCode(int nIndex, std::uint16_t wCode) override
    {
        if (nIndex >= 0 && nIndex < 10)
            m_resultCtrls[nIndex]->SetCode(wCode);
    }
    void SetResultTip(int nIndex, float fSquaredDistance) override
    {
        if (nIndex >= 0 && nIndex < 10)
            m_tips[nIndex] = QString::fromStdString(DistanceText(fSquaredDistance));
    }
    void ClearResultTip(int nIndex) override
    {
        if (nIndex >= 0 && nIndex < 10)
            m_tips[nIndex].clear();
    }

    CImageView* m_pImageView;
    CGlyraView* m_pTextView;
    std::array<CResultCtrl*, 10> m_resultCtrls{};
    std::array<QString, 10> m_tips;
};

// The application with the test frame as its main window.
class CPaneApp : public CTestApp
{
public:
    explicit CPaneApp(int nSimplified = 12, int nTraditional = 12) : CTestApp(nSimplified, nTraditional)
    {
        auto pFrame = std::make_unique<CTestFrame>(Doc());
        m_pFrame = pFrame.get();
        SetMainWnd(std::move(pFrame));
        GetDocManager()->OnFileNew();
    }
    CTestFrame& Frame() { return *m_pFrame; }
    CImageView& Pane() { return *m_pFrame->m_pImageView; }
    CGlyraView& Text() { return *m_pFrame->m_pTextView; }

private:
    CTestFrame* m_pFrame;
};

// Loads the page through Load Image, as a user would, from a file written in the profile's
// folder.
inline void LoadThroughCommand(CScriptedDoc& doc, const CTempProfile& profile, const CBmpBuilder& bmp,
                               const char* pszName = "page.bmp")
{
    const QString strPath = profile.Dir().filePath(QString::fromLatin1(pszName));
    ASSERT_TRUE(WriteBytes(strPath, bmp.File()));
    doc.AnswerDialog(strPath);
    doc.OnLoadImage();
    ASSERT_GT(doc.GetDib().GetImageSize().cx, 0);
}

// Pastes the bitmap as a DIB from the clipboard: the one way a page of a depth or encoding
// the capture cannot read (4 bits, run-length) still becomes the page, since Load Image turns
// such files into grey pages.
inline void PasteThroughClipboard(CScriptedDoc& doc, const CBmpBuilder& bmp)
{
    const std::vector<std::uint8_t> file = bmp.File();
    auto* pMime = new QMimeData;
    pMime->setData(QStringLiteral("image/bmp"),
                   QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
    QGuiApplication::clipboard()->setMimeData(pMime);
    doc.OnPasteImage();
    ASSERT_GT(doc.GetDib().GetImageSize().cx, 0);
}

} // namespace testpane
