<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Glyra</source>
        <translation>關於 Glyra</translation>
    </message>
    <message>
        <source>Glyra version %1</source>
        <translation>Glyra 版本 %1</translation>
    </message>
    <message>
        <source>No recognition model is loaded.</source>
        <translation>未載入辨識模型。</translation>
    </message>
    <message>
        <source>Recognition model: %1 characters
Simplified set: %2 characters
Traditional set: %3 characters</source>
        <translation>辨識模型：%1 個字元
簡體字集：%2 個字元
繁體字集：%3 個字元</translation>
    </message>
    <message>
        <source>Trained on the fonts: %1</source>
        <translation>訓練所用字型：%1</translation>
    </message>
</context>
<context>
    <name>CCmdTarget</name>
    <message>
        <source>Out of memory.</source>
        <translation>記憶體不足。</translation>
    </message>
</context>
<context>
    <name>CDib</name>
    <message>
        <source>Error reading header</source>
        <translation>讀取檔頭時發生錯誤</translation>
    </message>
    <message>
        <source>Invalid bitmap file</source>
        <translation>無效的點陣圖檔</translation>
    </message>
    <message>
        <source>Error reading file (exception thrown)</source>
        <translation>讀取檔案時發生錯誤（擲出例外）</translation>
    </message>
    <message>
        <source>CDib only supports 1, 8 and 24 bits per pixel</source>
        <translation>CDib 只支援每像素 1、8 和 24 位元</translation>
    </message>
    <message>
        <source>GetPixel: only implemented for 1,8 and 24 bit per pixels</source>
        <translation>GetPixel：僅實作了每像素 1、8 和 24 位元</translation>
    </message>
    <message>
        <source>GetPaletteEntry: palette entry out of range</source>
        <translation>GetPaletteEntry：調色盤項目超出範圍</translation>
    </message>
    <message>
        <source>GetPaletteEntry: image with 24 bits per pixel has no palette</source>
        <translation>GetPaletteEntry：每像素 24 位元的影像沒有調色盤</translation>
    </message>
    <message>
        <source>Error reading file (file is truncated)</source>
        <translation>讀取檔案時發生錯誤（檔案不完整）</translation>
    </message>
    <message>
        <source>Invalid bitmap header</source>
        <translation>無效的點陣圖標頭</translation>
    </message>
    <message>
        <source>Unsupported bitmap header (OS/2 format)</source>
        <translation>不支援的點陣圖標頭（OS/2 格式）</translation>
    </message>
    <message>
        <source>Bitmap too large</source>
        <translation>點陣圖太大</translation>
    </message>
</context>
<context>
    <name>CDocManager</name>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存新檔</translation>
    </message>
</context>
<context>
    <name>CDocManagerEx</name>
    <message>
        <source>RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||</source>
        <translation>RTF 文件 (*.rtf)|*.rtf|所有檔案 (*.*)|*.*||</translation>
    </message>
</context>
<context>
    <name>CDocument</name>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>是否儲存對 %1 的變更？</translation>
    </message>
</context>
<context>
    <name>CFrameWnd</name>
    <message>
        <source>Command failed.</source>
        <translation>命令執行失敗。</translation>
    </message>
</context>
<context>
    <name>CGlyraApp</name>
    <message>
        <source>Unable to initialize OCR engine !</source>
        <translation>無法初始化 OCR 引擎！</translation>
    </message>
</context>
<context>
    <name>CGlyraDoc</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 頁，共 %2 頁</translation>
    </message>
    <message>
        <source>Couldn&apos;t get data from clipboard</source>
        <translation>無法從剪貼簿取得資料</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>檔案大於 %1 MB</translation>
    </message>
    <message>
        <source>Out of memory.
%1 was not opened.</source>
        <translation>記憶體不足。
未能開啟 %1。</translation>
    </message>
    <message>
        <source>Failed to save document %1.</source>
        <translation>無法儲存文件 %1。</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>無法寫入 %1：%2</translation>
    </message>
    <message>
        <source>Export Text</source>
        <translation>匯出文字</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>文字檔 (*.txt)</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>&amp;Contents</source>
        <translation>目錄(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>上一頁(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>下一頁(&amp;F)</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>關閉(&amp;L)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
</context>
<context>
    <name>CImageView</name>
    <message>
        <source>The recognition model holds no character of the selected character set. Choose another in the Character Set menu.</source>
        <translation>辨識模型中沒有所選字元集的字元。請在「字元集」功能表中另選一個。</translation>
    </message>
    <message>
        <source>No characters were found in the selection.</source>
        <translation>選取範圍中找不到字元。</translation>
    </message>
    <message>
        <source>No characters were found in the page.</source>
        <translation>頁面中找不到字元。</translation>
    </message>
    <message>
        <source>The selection is too large to be read at once. Select a block of it with the right mouse button.</source>
        <translation>選取範圍太大，無法一次讀取。請用滑鼠右鍵選取其中的一塊。</translation>
    </message>
    <message>
        <source>The page is too large to be read at once. Select a block of it with the right mouse button.</source>
        <translation>頁面太大，無法一次讀取。請用滑鼠右鍵選取其中的一塊。</translation>
    </message>
    <message>
        <source>No text can be found in the selection: it holds too much scattered ink.</source>
        <translation>選取範圍中找不到文字：其中零散的墨跡太多。</translation>
    </message>
    <message>
        <source>No text can be found in the page: it holds too much scattered ink.</source>
        <translation>頁面中找不到文字：其中零散的墨跡太多。</translation>
    </message>
    <message>
        <source>1 character read in %1 s</source>
        <translation>在 %1 秒內讀取了 1 個字元</translation>
    </message>
    <message>
        <source>%1 characters read in %2 s</source>
        <translation>在 %2 秒內讀取了 %1 個字元</translation>
    </message>
    <message>
        <source>, %1 of them not recognized</source>
        <translation>，其中 %1 個未能辨識</translation>
    </message>
    <message>
        <source>Square fitted to %1 px</source>
        <translation>方框已調整為 %1 像素</translation>
    </message>
    <message>
        <source>There is not enough memory to read the pages.</source>
        <translation>記憶體不足，無法讀取這些頁面。</translation>
    </message>
    <message>
        <source>Reading page 1 of %1</source>
        <translation>正在讀取第 1 頁，共 %1 頁</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Recognize All Pages</source>
        <translation>辨識所有頁面</translation>
    </message>
    <message>
        <source>Page %1 of %2, %3 pages/s</source>
        <translation>第 %1 頁，共 %2 頁，每秒 %3 頁</translation>
    </message>
    <message>
        <source>%1 of %2 pages read in %3 s</source>
        <translation>在 %3 秒內讀取了 %2 頁中的 %1 頁</translation>
    </message>
    <message>
        <source>Page %1 cannot be written: its pixels cannot be kept.</source>
        <translation>無法寫入第 %1 頁：無法保留其像素。</translation>
    </message>
    <message>
        <source>Page %1 cannot be written: %2</source>
        <translation>無法寫入第 %1 頁：%2</translation>
    </message>
    <message>
        <source>There is no image to export.</source>
        <translation>沒有可匯出的影像。</translation>
    </message>
    <message>
        <source>Export Searchable PDF</source>
        <translation>匯出可搜尋的 PDF</translation>
    </message>
    <message>
        <source>Reading page %1 of %2</source>
        <translation>正在讀取第 %1 頁，共 %2 頁</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF 檔案 (*.pdf)</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Toolbar</source>
        <translation>工具列</translation>
    </message>
    <message>
        <source>Page of the image file</source>
        <translation>影像檔的頁碼</translation>
    </message>
    <message>
        <source>Character set of the recognition</source>
        <translation>辨識所用的字元集</translation>
    </message>
    <message>
        <source>Side of the square</source>
        <translation>方框的邊長</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>distance %1</source>
        <translation>距離 %1</translation>
    </message>
    <message>
        <source>简</source>
        <translation>簡</translation>
    </message>
    <message>
        <source>繁</source>
        <translation>繁</translation>
    </message>
    <message>
        <source>简繁</source>
        <translation>簡繁</translation>
    </message>
</context>
<context>
    <name>CProfile</name>
    <message>
        <source>The settings could not be saved in %1: %2. The previous settings are kept.</source>
        <translation>設定無法儲存到 %1：%2。之前的設定維持不變。</translation>
    </message>
</context>
<context>
    <name>CStyleBar</name>
    <message>
        <source>Styles</source>
        <translation>格式</translation>
    </message>
</context>
<context>
    <name>Capture</name>
    <message>
        <source>RLE or compressed Bitmap not supported !</source>
        <translation>不支援 RLE 或壓縮的點陣圖！</translation>
    </message>
    <message>
        <source>Unsupported resolution</source>
        <translation>不支援的色彩位元數</translation>
    </message>
</context>
<context>
    <name>HelpPages</name>
    <message>
        <source>Glyra Help: Contents</source>
        <translation>Glyra 說明：目錄</translation>
    </message>
    <message>
        <source>Glyra Help: Index</source>
        <translation>Glyra 說明：索引</translation>
    </message>
    <message>
        <source>Glyra Help: First steps</source>
        <translation>Glyra 說明：入門</translation>
    </message>
    <message>
        <source>Glyra Help: The image pane</source>
        <translation>Glyra 說明：影像窗格</translation>
    </message>
    <message>
        <source>Glyra Help: The text pane</source>
        <translation>Glyra 說明：文字窗格</translation>
    </message>
    <message>
        <source>Glyra Help: The result bar</source>
        <translation>Glyra 說明：結果列</translation>
    </message>
    <message>
        <source>Glyra Help: Character sets</source>
        <translation>Glyra 說明：字元集</translation>
    </message>
    <message>
        <source>Glyra Help: Keys</source>
        <translation>Glyra 說明：按鍵</translation>
    </message>
    <message>
        <source>Glyra Help: Menus and commands</source>
        <translation>Glyra 說明：功能表和命令</translation>
    </message>
    <message>
        <source>Glyra Help: Files and settings</source>
        <translation>Glyra 說明：檔案和設定</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;New</source>
        <translation>開新檔案(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開啟舊檔(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>儲存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>另存新檔(&amp;A)...</translation>
    </message>
    <message>
        <source>Load Image...</source>
        <translation>載入影像...</translation>
    </message>
    <message>
        <source>&amp;Reload Image</source>
        <translation>重新載入影像(&amp;R)</translation>
    </message>
    <message>
        <source>Export &amp;Text...</source>
        <translation>匯出文字(&amp;T)...</translation>
    </message>
    <message>
        <source>Export Searchable P&amp;DF...</source>
        <translation>匯出可搜尋的 PDF(&amp;D)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>列印(&amp;P)...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>預覽列印(&amp;V)</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>列印設定(&amp;R)...</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>Recent Image</source>
        <translation>最近的影像</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>結束(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>復原(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪下(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>複製(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>貼上(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>粗體(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>斜體(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>底線(&amp;U)</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>靠左對齊(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Centre</source>
        <translation>置中(&amp;C)</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>靠右對齊(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Tool Bar</source>
        <translation>工具列(&amp;T)</translation>
    </message>
    <message>
        <source>St&amp;yle Bar</source>
        <translation>格式列(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>狀態列(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>下一頁(&amp;N)</translation>
    </message>
    <message>
        <source>Pre&amp;vious Page</source>
        <translation>上一頁(&amp;V)</translation>
    </message>
    <message>
        <source>Simplified</source>
        <translation>簡體</translation>
    </message>
    <message>
        <source>Traditional</source>
        <translation>繁體</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>簡體和繁體</translation>
    </message>
    <message>
        <source>Recognize &amp;Page</source>
        <translation>辨識整頁(&amp;P)</translation>
    </message>
    <message>
        <source>Recognize &amp;Selection</source>
        <translation>辨識選取範圍(&amp;S)</translation>
    </message>
    <message>
        <source>Recognize &amp;All Pages</source>
        <translation>辨識所有頁面(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Fit Square to Characters</source>
        <translation>方框配合字元大小(&amp;F)</translation>
    </message>
    <message>
        <source>Keep &amp;Line Breaks</source>
        <translation>保留換行(&amp;L)</translation>
    </message>
    <message>
        <source>Help &amp;Index</source>
        <translation>說明索引(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>說明主題(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Glyra...</source>
        <translation>關於 Glyra(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編輯(&amp;E)</translation>
    </message>
    <message>
        <source>F&amp;ormat</source>
        <translation>格式(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Character Set</source>
        <translation>字元集(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Recognize</source>
        <translation>辨識(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>說明(&amp;H)</translation>
    </message>
</context>
<context>
    <name>ReadableFile</name>
    <message>
        <source>no such file</source>
        <translation>檔案不存在</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>這是一個資料夾</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>這不是一般檔案</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>沒有存取權限</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>無法開啟 %1：%2。</translation>
    </message>
    <message>
        <source>Cannot read %1: %2.</source>
        <translation>無法讀取 %1：%2。</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>The document ends before its last group is closed; the text up to there was read.</source>
        <translation>文件在最後一個群組結束之前就結束了；已讀取到該處為止的文字。</translation>
    </message>
    <message>
        <source>The document has more closing than opening braces; the text before the extra brace was read.</source>
        <translation>文件中的右大括號多於左大括號；已讀取多餘大括號之前的文字。</translation>
    </message>
    <message>
        <source>The document nests more than %1 groups with formatting of their own; the deeper groups were left out.</source>
        <translation>文件巢狀了超過 %1 層帶有自身格式的群組；更深的群組已略去。</translation>
    </message>
    <message>
        <source>The file is not a Rich Text Format document.</source>
        <translation>該檔案不是 RTF 格式的文件。</translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>Glyra

Glyra
RichText Files (*.rtf)
.rtf
Glyra.Document
Glyra Document</source>
        <extracomment>The document string: window title, (none), new-file type, filter name, extension, file type id, file type name, one a line.</extracomment>
        <translation>Glyra

Glyra
RTF 文件 (*.rtf)
.rtf
Glyra.Document
Glyra 文件</translation>
    </message>
    <message>
        <source>Glyra : Small Optical Chinese Character Recognition</source>
        <translation>Glyra：小型中文光學字元辨識</translation>
    </message>
    <message>
        <source>For Help, press F1</source>
        <translation>按 F1 取得說明</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>建立新文件
開新檔案</translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation>開啟現有的文件
開啟</translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation>儲存目前的文件
儲存</translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation>以新名稱儲存目前的文件
另存新檔</translation>
    </message>
    <message>
        <source>Load an image file with a text to be OCRized
Load an image file</source>
        <translation>載入含有待辨識文字的影像檔
載入影像檔</translation>
    </message>
    <message>
        <source>Recognize every page of the image file, each page&apos;s text followed by a page break, at the text cursor
Recognize All Pages</source>
        <translation>辨識影像檔的每一頁，在文字游標處依序插入各頁文字，每頁之後加一個分頁符號
辨識所有頁面</translation>
    </message>
    <message>
        <source>Write the document&apos;s text to a UTF-8 text file
Export Text</source>
        <translation>將文件的文字寫入 UTF-8 文字檔
匯出文字</translation>
    </message>
    <message>
        <source>Write the image, every page of its file, as a PDF with the recognized text searchable
Export Searchable PDF</source>
        <translation>將影像及其檔案的每一頁寫成 PDF，辨識出的文字可以搜尋
匯出可搜尋的 PDF</translation>
    </message>
    <message>
        <source>Reload an image file with a text to be OCRized
Reload an image file</source>
        <translation>重新載入含有待辨識文字的影像檔
重新載入影像檔</translation>
    </message>
    <message>
        <source>Show the next page of the image file
Next Page</source>
        <translation>顯示影像檔的下一頁
下一頁</translation>
    </message>
    <message>
        <source>Show the previous page of the image file
Previous Page</source>
        <translation>顯示影像檔的上一頁
上一頁</translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation>列印目前的文件
列印</translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation>顯示整頁
預覽列印</translation>
    </message>
    <message>
        <source>Change the printer and printing options
Print Setup</source>
        <translation>變更印表機和列印選項
列印設定</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>開啟這份文件</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>結束程式；提示儲存文件
結束</translation>
    </message>
    <message>
        <source>Undo the last action
Undo</source>
        <translation>復原上一個動作
復原</translation>
    </message>
    <message>
        <source>Redo the last action that was undone
Redo</source>
        <translation>重做上一個復原的動作
重做</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard
Cut</source>
        <translation>剪下選取的內容並放到剪貼簿上
剪下</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard
Copy</source>
        <translation>複製選取的內容並放到剪貼簿上
複製</translation>
    </message>
    <message>
        <source>Insert Clipboard contents
Paste</source>
        <translation>插入剪貼簿的內容
貼上</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>顯示或隱藏工具列
切換工具列</translation>
    </message>
    <message>
        <source>Show or hide the style bar
Toggle StyleBar</source>
        <translation>顯示或隱藏格式列
切換格式列</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>顯示或隱藏狀態列
切換狀態列</translation>
    </message>
    <message>
        <source>Opens Help
Help Topics</source>
        <translation>開啟說明
說明主題</translation>
    </message>
    <message>
        <source>List Help topics
Help Topics</source>
        <translation>列出說明主題
說明主題</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>顯示程式資訊、版本號碼和著作權
關於</translation>
    </message>
    <message>
        <source>Show the help page of the active pane
Help</source>
        <translation>顯示目前窗格的說明頁
說明</translation>
    </message>
    <message>
        <source>Show the help page of the pane you click next
Help</source>
        <translation>顯示接著按下的窗格的說明頁
說明</translation>
    </message>
    <message>
        <source>Switch to the next pane
Next Pane</source>
        <translation>切換到下一個窗格
下一個窗格</translation>
    </message>
    <message>
        <source>Switch to the previous pane
Previous Pane</source>
        <translation>切換到上一個窗格
上一個窗格</translation>
    </message>
    <message>
        <source>Makes the selection bold (toggle)
Bold</source>
        <translation>將選取的內容設為粗體（切換）
粗體</translation>
    </message>
    <message>
        <source>Makes the selection italic (toggle)
Italic</source>
        <translation>將選取的內容設為斜體（切換）
斜體</translation>
    </message>
    <message>
        <source>Formats the selection with a continuous underline (toggle)
Underline</source>
        <translation>為選取的內容加上連續底線（切換）
底線</translation>
    </message>
    <message>
        <source>Left justifies paragraph.
Align Left</source>
        <translation>使段落靠左對齊。
靠左對齊</translation>
    </message>
    <message>
        <source>Centre justifies paragraph.
Centre</source>
        <translation>使段落置中。
置中</translation>
    </message>
    <message>
        <source>Right justifies paragraph.
Align Right</source>
        <translation>使段落靠右對齊。
靠右對齊</translation>
    </message>
    <message>
        <source>Changes the font of the selection.
Font</source>
        <translation>變更選取內容的字型。
字型</translation>
    </message>
    <message>
        <source>Changes the font size of the selection.
Font Size</source>
        <translation>變更選取內容的字型大小。
字型大小</translation>
    </message>
    <message>
        <source>Select this command to OCRize a text written with simplified Chinese characters</source>
        <translation>選擇此命令以辨識用簡體漢字書寫的文字</translation>
    </message>
    <message>
        <source>Select this command to OCRize a text written with traditional Chinese characters.</source>
        <translation>選擇此命令以辨識用繁體漢字書寫的文字。</translation>
    </message>
    <message>
        <source>Select this command to OCRize a text written with simplified and traditional Chinese characters</source>
        <translation>選擇此命令以辨識用簡體和繁體漢字書寫的文字</translation>
    </message>
    <message>
        <source>Recognize every character of the page and insert the text at the text cursor
Recognize Page</source>
        <translation>辨識整頁的每個字元，並將文字插入到文字游標處
辨識整頁</translation>
    </message>
    <message>
        <source>Recognize every character of the block dragged with the right button or Shift and insert the text at the text cursor
Recognize Selection</source>
        <translation>辨識以右鍵或按住 Shift 拖曳出的範圍中的每個字元，並將文字插入到文字游標處
辨識選取範圍</translation>
    </message>
    <message>
        <source>Keep the printed lines of a page as line breaks in the text instead of joining the lines of each paragraph
Keep Line Breaks</source>
        <translation>在文字中保留頁面上印刷的各行換行，而不把每段的各行連接起來
保留換行</translation>
    </message>
    <message>
        <source>Make the square as large as the characters of the selection, or of the page
Fit Square to Characters</source>
        <translation>使方框與選取範圍（或整頁）中的字元一樣大
方框配合字元大小</translation>
    </message>
    <message>
        <source>First OCR result (most probable). Click on the control or press &quot;0&quot; or SPACE key to insert the character in text view.</source>
        <translation>第 1 個辨識結果（可能性最大）。按一下此框或按「0」鍵或空白鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>2nd OCR result. Click on the control or press &quot;1&quot; key to insert the character in text view.</source>
        <translation>第 2 個辨識結果。按一下此框或按「1」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>3rd OCR result. Click on the control or press &quot;2&quot; key to insert the character in text view.</source>
        <translation>第 3 個辨識結果。按一下此框或按「2」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>4th OCR result. Click on the control or press &quot;3&quot; key to insert the character in text view.</source>
        <translation>第 4 個辨識結果。按一下此框或按「3」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>5th OCR result. Click on the control or press &quot;4&quot; key to insert the character in text view.</source>
        <translation>第 5 個辨識結果。按一下此框或按「4」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>6th OCR result. Click on the control or press &quot;5&quot; key to insert the character in text view.</source>
        <translation>第 6 個辨識結果。按一下此框或按「5」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>7th OCR result. Click on the control or press &quot;6&quot; key to insert the character in text view.</source>
        <translation>第 7 個辨識結果。按一下此框或按「6」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>8th OCR result. Click on the control or press &quot;7&quot; key to insert the character in text view.</source>
        <translation>第 8 個辨識結果。按一下此框或按「7」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>9th OCR result. Click on the control or press &quot;8&quot; key to insert the character in text view.</source>
        <translation>第 9 個辨識結果。按一下此框或按「8」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>10th OCR result (least probable). Click on the control or press &quot;9&quot; key to insert the character in text view.</source>
        <translation>第 10 個辨識結果（可能性最小）。按一下此框或按「9」鍵，將該字元插入文字窗格。</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存新檔</translation>
    </message>
</context>
</TS>
