// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image pane: the page image at its natural size with the selection square, an inverted
// dashed outline whose top-left corner follows the pointer (the pointer itself is hidden over
// the image). A click recognizes the square; digits and Space insert a candidate, the keypad's
// + and - resize the square, the page and arrow keys scroll. The pane owns the square and the
// character-set mask and keeps them in the profile between runs.

#include "framework/scrollview.h"
#include "imageview/capture.h"

#include <QCursor>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QWheelEvent;
struct CRecognizedChar;
struct PageReading;
class CCmdUI;
class CGlyraDoc;
struct CRememberedCandidates;
struct PageLayout;
enum class LayoutOutcome;

class CImageView : public CScrollView
{
    Q_OBJECT
public:
    // The largest side the square takes, from the profile or the keys: larger than any page's
    // pixels, and within the 16-bit coordinates every drawing path takes.
    static constexpr std::int32_t kMaxSquareSize = 32767;

    // Reads "Settings"/"SquareSize" and "Settings"/"CharSet" (low 16 bits) from the profile.
    explicit CImageView(QWidget* pParent = nullptr);
    // Writes the square's side and the mask back to the profile.
    ~CImageView() override;

    CGlyraDoc* GetGlyraDoc() const;

    // Converts the page for drawing, repaints and sets the scroll sizes to the image's size.
    void OnInitialUpdate() override;
    // HINT_NEW_IMAGE: as OnInitialUpdate, and the selection is dropped; HINT_CANDIDATES: the
    // result bar shows the candidates now in force; any other hint repaints the pane.
    void OnUpdate(CView* pSender, long lHint) override;
    // Help context 0x50002 for any point of the pane.
    unsigned OnHelpHitTest(const QPoint& point) const override;

    // Scrolling, then the square jumps to where the pointer now is over the image.
    void OnHScroll(int nSBCode) override;
    void OnVScroll(int nSBCode) override;

    // The outline moves to the pointer's position (viewport coordinates).
    void OnMouseMove(QPoint ptClient);
    // The wheel, over the image or a scroll bar: one page up for a positive delta, down for a
    // negative one.
    void OnMouseWheel(int nDelta);
    // The capture: recognizes the square under the mask and shows the ranking in the main
    // window's result controls. The point is not used: the square is where the pointer left it.
    void OnLButtonDown();
    // Changes the side by nStep, kept within 1 … the larger image dimension (at most
    // kMaxSquareSize). Nothing happens without an image.
    void ResizeSquare(std::int32_t nStep);

    void OnCharsetSimplified();
    void OnCharsetTraditional();
    // Both sets at once (mask 3); marked when the mask holds both bits.
    void OnCharsetBoth();
    void OnUpdateCharsetSimplified(CCmdUI& cmdUI) const;
    void OnUpdateCharsetTraditional(CCmdUI& cmdUI) const;
    void OnUpdateCharsetBoth(CCmdUI& cmdUI) const;

    // Lays out the page, recognizes every cell under the mask and inserts the text at the
    // text pane's cursor as one step of undo. A page that cannot be laid out or holds no
    // characters is reported.
    void OnRecognizePage();
    // The same for the selected block.
    void OnRecognizeSelection();
    // Makes the square's side the character pitch of the selection, or of the page without one.
    void OnFitSquare();
    void OnUpdateRecognizePage(CCmdUI& cmdUI) const;
    void OnUpdateRecognizeSelection(CCmdUI& cmdUI) const;
    void OnUpdateFitSquare(CCmdUI& cmdUI) const;
    // Asks for a file and writes the searchable PDF there.
    void OnExportPdf();
    void OnUpdateExportPdf(CCmdUI& cmdUI) const;
    // Reads every page of the image's file (the image alone when it has no file of several
    // pages) under the pane's character set and writes them with their text as a searchable
    // PDF to strPath, replacing it only when all of it was written; with more than one page a
    // progress dialog shows the pages read, and its Cancel stops before the next page and
    // writes nothing. False, with strError telling why (empty for a cancel).
    bool ExportSearchablePdf(const QString& strPath, QString& strError);
    // Reads every page of a file of several pages in the background, with a progress dialog
    // (page N of M, pages per second) whose Cancel stops after the page being read; each page's
    // text goes in at the text cursor as it comes, followed by a page break, and what was read
    // stays.
    void OnRecognizeAllPages();
    void OnUpdateRecognizeAllPages(CCmdUI& cmdUI) const;

    // The selected block in image pixels; empty without one.
    QRect GetSelection() const { return m_rcSelection; }
    QPoint GetSquareCorner() const { return m_ptSquare; }
    std::int32_t GetSquareSize() const { return m_nSquareSize; }
    std::uint16_t GetCharSet() const { return m_wCharSet; }

protected:
    // The image, then the outline inverted once over whatever part is repainted.
    void OnDraw(QPainter& painter, const QRegion& regionLogical) override;
    // Inverts the outline's pixels: columns x and x + S, rows y and y + S, dashed.
    void DrawSquare(QPainter& painter) const;

    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The turn of the wheel the event stands for.
    static int WheelDelta(const QWheelEvent& event);
    // The square's area on screen, outline included, to be repainted.
    void InvalidateSquare();
    void FollowPointer();
    void InsertCandidate(int nIndex);
    // Fills the result controls and their tooltips with the candidates; the slots after them
    // are emptied.
    void ShowCandidates(const CRememberedCandidates& candidates);
    // The remembered candidates of the text cursor's character when they are in force, else
    // the click's ranking again if the bar showed remembered ones.
    void RefreshResults();
    bool HasImage() const;
    // Lays out the block (the page when null); false, after telling the user why, when it
    // cannot be laid out or holds no characters.
    bool FindLayout(const QRect* pBlock, PageLayout& layout);
    // Says why a layout of the page or of the block pBlock found nothing to read; true when
    // it found cells.
    bool ReportLayout(LayoutOutcome outcome, const PageLayout& layout, const QRect* pBlock);
    void RecognizeBlock(const QRect* pBlock);
    // The selection from the drag's start to ptLogical, clipped to the image.
    void DragSelection(QPoint ptLogical);

    QCursor m_hCursor;
    QPen m_penSquare;
    QPoint m_ptSquare{0, 0};
    std::int32_t m_nSquareSize;
    std::uint16_t m_wCharSet;

    // The page converted for drawing once per loaded image, not once per paint.
    QImage m_imagePage;
    GlyphRaster m_raster; // the capture's scratch, kept so that clicks reuse it
    bool m_bSettingSizes = false;

    QRect m_rcSelection;    // image pixels; empty without a selection
    QPoint m_ptSelectStart; // where the drag began, image pixels
    bool m_bSelecting = false;
    bool m_bDragged = false; // the pointer moved since the press that began the selection
    Qt::MouseButton m_selectButton = Qt::NoButton;
    bool m_bShowingRemembered = false; // the result bar shows a character's remembered candidates
};

// The characters a page read puts into the text, each with its candidates (at most the result
// controls' ten) and what follows it; a cell without a ranking is U+FFFD without candidates.
std::vector<CRecognizedChar> RecognizedChars(const PageReading& page);
