<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Glyra</source>
        <translation>关于 Glyra</translation>
    </message>
    <message>
        <source>Glyra version %1</source>
        <translation>Glyra 版本 %1</translation>
    </message>
    <message>
        <source>No recognition model is loaded.</source>
        <translation>未载入识别模型。</translation>
    </message>
    <message>
        <source>Recognition model: %1 characters
Simplified set: %2 characters
Traditional set: %3 characters</source>
        <translation>识别模型：%1 个字符
简体字集：%2 个字符
繁体字集：%3 个字符</translation>
    </message>
    <message>
        <source>Trained on the fonts: %1</source>
        <translation>训练所用字体：%1</translation>
    </message>
</context>
<context>
    <name>CCmdTarget</name>
    <message>
        <source>Out of memory.</source>
        <translation>内存不足。</translation>
    </message>
</context>
<context>
    <name>CDib</name>
    <message>
        <source>Error reading header</source>
        <translation>读取文件头时出错</translation>
    </message>
    <message>
        <source>Invalid bitmap file</source>
        <translation>无效的位图文件</translation>
    </message>
    <message>
        <source>Error reading file (exception thrown)</source>
        <translation>读取文件时出错（发生异常）</translation>
    </message>
    <message>
        <source>CDib only supports 1, 8 and 24 bits per pixel</source>
        <translation>CDib 只支持每像素 1、8 和 24 位</translation>
    </message>
    <message>
        <source>GetPixel: only implemented for 1,8 and 24 bit per pixels</source>
        <translation>GetPixel：仅实现了每像素 1、8 和 24 位</translation>
    </message>
    <message>
        <source>GetPaletteEntry: palette entry out of range</source>
        <translation>GetPaletteEntry：调色板项超出范围</translation>
    </message>
    <message>
        <source>GetPaletteEntry: image with 24 bits per pixel has no palette</source>
        <translation>GetPaletteEntry：每像素 24 位的图像没有调色板</translation>
    </message>
    <message>
        <source>Error reading file (file is truncated)</source>
        <translation>读取文件时出错（文件不完整）</translation>
    </message>
    <message>
        <source>Invalid bitmap header</source>
        <translation>无效的位图头</translation>
    </message>
    <message>
        <source>Unsupported bitmap header (OS/2 format)</source>
        <translation>不支持的位图头（OS/2 格式）</translation>
    </message>
    <message>
        <source>Bitmap too large</source>
        <translation>位图太大</translation>
    </message>
</context>
<context>
    <name>CDocManager</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
</context>
<context>
    <name>CDocManagerEx</name>
    <message>
        <source>RichText Files (*.rtf)|*.rtf|All Files (*.*)|*.*||</source>
        <translation>RTF 文档 (*.rtf)|*.rtf|所有文件 (*.*)|*.*||</translation>
    </message>
</context>
<context>
    <name>CDocument</name>
    <message>
        <source>Untitled</source>
        <translation>无标题</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>是否保存对 %1 的更改？</translation>
    </message>
</context>
<context>
    <name>CFrameWnd</name>
    <message>
        <source>Command failed.</source>
        <translation>命令执行失败。</translation>
    </message>
</context>
<context>
    <name>CGlyraApp</name>
    <message>
        <source>Unable to initialize OCR engine !</source>
        <translation>无法初始化 OCR 引擎！</translation>
    </message>
</context>
<context>
    <name>CGlyraDoc</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Couldn&apos;t get data from clipboard</source>
        <translation>无法从剪贴板获取数据</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>文件大于 %1 MB</translation>
    </message>
    <message>
        <source>Out of memory.
%1 was not opened.</source>
        <translation>内存不足。
未能打开 %1。</translation>
    </message>
    <message>
        <source>Failed to save document %1.</source>
        <translation>无法保存文档 %1。</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>Export Text</source>
        <translation>导出文本</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>文本文件 (*.txt)</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <source>&amp;Contents</source>
        <translation>目录(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>后退(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>前进(&amp;F)</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>关闭(&amp;L)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
<context>
    <name>CImageView</name>
    <message>
        <source>The recognition model holds no character of the selected character set. Choose another in the Character Set menu.</source>
        <translation>识别模型中没有所选字符集的字符。请在“字符集”菜单中另选一个。</translation>
    </message>
    <message>
        <source>No characters were found in the selection.</source>
        <translation>选定区域中没有找到字符。</translation>
    </message>
    <message>
        <source>No characters were found in the page.</source>
        <translation>页面中没有找到字符。</translation>
    </message>
    <message>
        <source>The selection is too large to be read at once. Select a block of it with the right mouse button.</source>
        <translation>选定区域太大，无法一次读取。请用鼠标右键选定其中的一块。</translation>
    </message>
    <message>
        <source>The page is too large to be read at once. Select a block of it with the right mouse button.</source>
        <translation>页面太大，无法一次读取。请用鼠标右键选定其中的一块。</translation>
    </message>
    <message>
        <source>No text can be found in the selection: it holds too much scattered ink.</source>
        <translation>选定区域中找不到文字：其中零散的墨迹太多。</translation>
    </message>
    <message>
        <source>No text can be found in the page: it holds too much scattered ink.</source>
        <translation>页面中找不到文字：其中零散的墨迹太多。</translation>
    </message>
    <message>
        <source>1 character read in %1 s</source>
        <translation>在 %1 秒内读取了 1 个字符</translation>
    </message>
    <message>
        <source>%1 characters read in %2 s</source>
        <translation>在 %2 秒内读取了 %1 个字符</translation>
    </message>
    <message>
        <source>, %1 of them not recognized</source>
        <translation>，其中 %1 个未能识别</translation>
    </message>
    <message>
        <source>Square fitted to %1 px</source>
        <translation>方框已调整为 %1 像素</translation>
    </message>
    <message>
        <source>There is not enough memory to read the pages.</source>
        <translation>内存不足，无法读取这些页面。</translation>
    </message>
    <message>
        <source>Reading page 1 of %1</source>
        <translation>正在读取第 1 页，共 %1 页</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Recognize All Pages</source>
        <translation>识别所有页面</translation>
    </message>
    <message>
        <source>Page %1 of %2, %3 pages/s</source>
        <translation>第 %1 页，共 %2 页，每秒 %3 页</translation>
    </message>
    <message>
        <source>%1 of %2 pages read in %3 s</source>
        <translation>在 %3 秒内读取了 %2 页中的 %1 页</translation>
    </message>
    <message>
        <source>Page %1 cannot be written: its pixels cannot be kept.</source>
        <translation>无法写入第 %1 页：无法保留其像素。</translation>
    </message>
    <message>
        <source>Page %1 cannot be written: %2</source>
        <translation>无法写入第 %1 页：%2</translation>
    </message>
    <message>
        <source>There is no image to export.</source>
        <translation>没有可导出的图像。</translation>
    </message>
    <message>
        <source>Export Searchable PDF</source>
        <translation>导出可搜索的 PDF</translation>
    </message>
    <message>
        <source>Reading page %1 of %2</source>
        <translation>正在读取第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF 文件 (*.pdf)</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Toolbar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>Page of the image file</source>
        <translation>图像文件的页码</translation>
    </message>
    <message>
        <source>Character set of the recognition</source>
        <translation>识别所用的字符集</translation>
    </message>
    <message>
        <source>Side of the square</source>
        <translation>方框的边长</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>distance %1</source>
        <translation>距离 %1</translation>
    </message>
    <message>
        <source>简</source>
        <translation>简</translation>
    </message>
    <message>
        <source>繁</source>
        <translation>繁</translation>
    </message>
    <message>
        <source>简繁</source>
        <translation>简繁</translation>
    </message>
</context>
<context>
    <name>CProfile</name>
    <message>
        <source>The settings could not be saved in %1: %2. The previous settings are kept.</source>
        <translation>设置无法保存到 %1：%2。之前的设置保持不变。</translation>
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
        <translation>不支持 RLE 或压缩的位图！</translation>
    </message>
    <message>
        <source>Unsupported resolution</source>
        <translation>不支持的颜色位数</translation>
    </message>
</context>
<context>
    <name>HelpPages</name>
    <message>
        <source>Glyra Help: Contents</source>
        <translation>Glyra 帮助：目录</translation>
    </message>
    <message>
        <source>Glyra Help: Index</source>
        <translation>Glyra 帮助：索引</translation>
    </message>
    <message>
        <source>Glyra Help: First steps</source>
        <translation>Glyra 帮助：入门</translation>
    </message>
    <message>
        <source>Glyra Help: The image pane</source>
        <translation>Glyra 帮助：图像窗格</translation>
    </message>
    <message>
        <source>Glyra Help: The text pane</source>
        <translation>Glyra 帮助：文本窗格</translation>
    </message>
    <message>
        <source>Glyra Help: The result bar</source>
        <translation>Glyra 帮助：结果栏</translation>
    </message>
    <message>
        <source>Glyra Help: Character sets</source>
        <translation>Glyra 帮助：字符集</translation>
    </message>
    <message>
        <source>Glyra Help: Keys</source>
        <translation>Glyra 帮助：按键</translation>
    </message>
    <message>
        <source>Glyra Help: Menus and commands</source>
        <translation>Glyra 帮助：菜单和命令</translation>
    </message>
    <message>
        <source>Glyra Help: Files and settings</source>
        <translation>Glyra 帮助：文件和设置</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>Load Image...</source>
        <translation>载入图像...</translation>
    </message>
    <message>
        <source>&amp;Reload Image</source>
        <translation>重新载入图像(&amp;R)</translation>
    </message>
    <message>
        <source>Export &amp;Text...</source>
        <translation>导出文本(&amp;T)...</translation>
    </message>
    <message>
        <source>Export Searchable P&amp;DF...</source>
        <translation>导出可搜索的 PDF(&amp;D)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>打印(&amp;P)...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>打印预览(&amp;V)</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>打印设置(&amp;R)...</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>最近的文档</translation>
    </message>
    <message>
        <source>Recent Image</source>
        <translation>最近的图像</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤消(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>粗体(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>斜体(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>下划线(&amp;U)</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>左对齐(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Centre</source>
        <translation>居中(&amp;C)</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>右对齐(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Tool Bar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>St&amp;yle Bar</source>
        <translation>格式栏(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>下一页(&amp;N)</translation>
    </message>
    <message>
        <source>Pre&amp;vious Page</source>
        <translation>上一页(&amp;V)</translation>
    </message>
    <message>
        <source>Simplified</source>
        <translation>简体</translation>
    </message>
    <message>
        <source>Traditional</source>
        <translation>繁体</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>简体和繁体</translation>
    </message>
    <message>
        <source>Recognize &amp;Page</source>
        <translation>识别整页(&amp;P)</translation>
    </message>
    <message>
        <source>Recognize &amp;Selection</source>
        <translation>识别选定区域(&amp;S)</translation>
    </message>
    <message>
        <source>Recognize &amp;All Pages</source>
        <translation>识别所有页面(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Fit Square to Characters</source>
        <translation>方框适应字符大小(&amp;F)</translation>
    </message>
    <message>
        <source>Keep &amp;Line Breaks</source>
        <translation>保留换行(&amp;L)</translation>
    </message>
    <message>
        <source>Help &amp;Index</source>
        <translation>帮助索引(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>帮助主题(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About Glyra...</source>
        <translation>关于 Glyra(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>F&amp;ormat</source>
        <translation>格式(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Character Set</source>
        <translation>字符集(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Recognize</source>
        <translation>识别(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
</context>
<context>
    <name>ReadableFile</name>
    <message>
        <source>no such file</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>这不是普通文件</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有访问权限</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>无法打开 %1：%2。</translation>
    </message>
    <message>
        <source>Cannot read %1: %2.</source>
        <translation>无法读取 %1：%2。</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>The document ends before its last group is closed; the text up to there was read.</source>
        <translation>文档在最后一个组结束之前就结束了；已读取到该处为止的文字。</translation>
    </message>
    <message>
        <source>The document has more closing than opening braces; the text before the extra brace was read.</source>
        <translation>文档中的右花括号多于左花括号；已读取多余花括号之前的文字。</translation>
    </message>
    <message>
        <source>The document nests more than %1 groups with formatting of their own; the deeper groups were left out.</source>
        <translation>文档嵌套了超过 %1 层带有自身格式的组；更深的组已略去。</translation>
    </message>
    <message>
        <source>The file is not a Rich Text Format document.</source>
        <translation>该文件不是 RTF 格式的文档。</translation>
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
RTF 文档 (*.rtf)
.rtf
Glyra.Document
Glyra 文档</translation>
    </message>
    <message>
        <source>Glyra : Small Optical Chinese Character Recognition</source>
        <translation>Glyra：小型中文光学字符识别</translation>
    </message>
    <message>
        <source>For Help, press F1</source>
        <translation>按 F1 获取帮助</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>创建新文档
新建</translation>
    </message>
    <message>
        <source>Open an existing document
Open</source>
        <translation>打开已有的文档
打开</translation>
    </message>
    <message>
        <source>Save the active document
Save</source>
        <translation>保存当前文档
保存</translation>
    </message>
    <message>
        <source>Save the active document with a new name
Save As</source>
        <translation>以新名称保存当前文档
另存为</translation>
    </message>
    <message>
        <source>Load an image file with a text to be OCRized
Load an image file</source>
        <translation>载入含有待识别文字的图像文件
载入图像文件</translation>
    </message>
    <message>
        <source>Recognize every page of the image file, each page&apos;s text followed by a page break, at the text cursor
Recognize All Pages</source>
        <translation>识别图像文件的每一页，在文本光标处依次插入各页文字，每页之后加一个分页符
识别所有页面</translation>
    </message>
    <message>
        <source>Write the document&apos;s text to a UTF-8 text file
Export Text</source>
        <translation>将文档的文字写入 UTF-8 文本文件
导出文本</translation>
    </message>
    <message>
        <source>Write the image, every page of its file, as a PDF with the recognized text searchable
Export Searchable PDF</source>
        <translation>将图像及其文件的每一页写成 PDF，识别出的文字可以搜索
导出可搜索的 PDF</translation>
    </message>
    <message>
        <source>Reload an image file with a text to be OCRized
Reload an image file</source>
        <translation>重新载入含有待识别文字的图像文件
重新载入图像文件</translation>
    </message>
    <message>
        <source>Show the next page of the image file
Next Page</source>
        <translation>显示图像文件的下一页
下一页</translation>
    </message>
    <message>
        <source>Show the previous page of the image file
Previous Page</source>
        <translation>显示图像文件的上一页
上一页</translation>
    </message>
    <message>
        <source>Print the active document
Print</source>
        <translation>打印当前文档
打印</translation>
    </message>
    <message>
        <source>Display full pages
Print Preview</source>
        <translation>显示整页
打印预览</translation>
    </message>
    <message>
        <source>Change the printer and printing options
Print Setup</source>
        <translation>更改打印机和打印选项
打印设置</translation>
    </message>
    <message>
        <source>Open this document</source>
        <translation>打开此文档</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>退出程序；提示保存文档
退出</translation>
    </message>
    <message>
        <source>Undo the last action
Undo</source>
        <translation>撤消上一步操作
撤消</translation>
    </message>
    <message>
        <source>Redo the last action that was undone
Redo</source>
        <translation>重做上一步撤消的操作
重做</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard
Cut</source>
        <translation>剪切选定内容并放到剪贴板上
剪切</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard
Copy</source>
        <translation>复制选定内容并放到剪贴板上
复制</translation>
    </message>
    <message>
        <source>Insert Clipboard contents
Paste</source>
        <translation>插入剪贴板的内容
粘贴</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>显示或隐藏工具栏
切换工具栏</translation>
    </message>
    <message>
        <source>Show or hide the style bar
Toggle StyleBar</source>
        <translation>显示或隐藏格式栏
切换格式栏</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>显示或隐藏状态栏
切换状态栏</translation>
    </message>
    <message>
        <source>Opens Help
Help Topics</source>
        <translation>打开帮助
帮助主题</translation>
    </message>
    <message>
        <source>List Help topics
Help Topics</source>
        <translation>列出帮助主题
帮助主题</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>显示程序信息、版本号和版权
关于</translation>
    </message>
    <message>
        <source>Show the help page of the active pane
Help</source>
        <translation>显示当前窗格的帮助页
帮助</translation>
    </message>
    <message>
        <source>Show the help page of the pane you click next
Help</source>
        <translation>显示接下来单击的窗格的帮助页
帮助</translation>
    </message>
    <message>
        <source>Switch to the next pane
Next Pane</source>
        <translation>切换到下一个窗格
下一个窗格</translation>
    </message>
    <message>
        <source>Switch to the previous pane
Previous Pane</source>
        <translation>切换到上一个窗格
上一个窗格</translation>
    </message>
    <message>
        <source>Makes the selection bold (toggle)
Bold</source>
        <translation>将选定内容设为粗体（切换）
粗体</translation>
    </message>
    <message>
        <source>Makes the selection italic (toggle)
Italic</source>
        <translation>将选定内容设为斜体（切换）
斜体</translation>
    </message>
    <message>
        <source>Formats the selection with a continuous underline (toggle)
Underline</source>
        <translation>给选定内容加连续下划线（切换）
下划线</translation>
    </message>
    <message>
        <source>Left justifies paragraph.
Align Left</source>
        <translation>使段落左对齐。
左对齐</translation>
    </message>
    <message>
        <source>Centre justifies paragraph.
Centre</source>
        <translation>使段落居中。
居中</translation>
    </message>
    <message>
        <source>Right justifies paragraph.
Align Right</source>
        <translation>使段落右对齐。
右对齐</translation>
    </message>
    <message>
        <source>Changes the font of the selection.
Font</source>
        <translation>更改选定内容的字体。
字体</translation>
    </message>
    <message>
        <source>Changes the font size of the selection.
Font Size</source>
        <translation>更改选定内容的字号。
字号</translation>
    </message>
    <message>
        <source>Select this command to OCRize a text written with simplified Chinese characters</source>
        <translation>选择此命令以识别用简体汉字书写的文本</translation>
    </message>
    <message>
        <source>Select this command to OCRize a text written with traditional Chinese characters.</source>
        <translation>选择此命令以识别用繁体汉字书写的文本。</translation>
    </message>
    <message>
        <source>Select this command to OCRize a text written with simplified and traditional Chinese characters</source>
        <translation>选择此命令以识别用简体和繁体汉字书写的文本</translation>
    </message>
    <message>
        <source>Recognize every character of the page and insert the text at the text cursor
Recognize Page</source>
        <translation>识别整页的每个字符，并将文字插入到文本光标处
识别整页</translation>
    </message>
    <message>
        <source>Recognize every character of the block dragged with the right button or Shift and insert the text at the text cursor
Recognize Selection</source>
        <translation>识别用右键或按住 Shift 拖出的区域中的每个字符，并将文字插入到文本光标处
识别选定区域</translation>
    </message>
    <message>
        <source>Keep the printed lines of a page as line breaks in the text instead of joining the lines of each paragraph
Keep Line Breaks</source>
        <translation>在文字中保留页面上印刷的各行换行，而不把每段的各行连接起来
保留换行</translation>
    </message>
    <message>
        <source>Make the square as large as the characters of the selection, or of the page
Fit Square to Characters</source>
        <translation>使方框与选定区域（或整页）中的字符一样大
方框适应字符大小</translation>
    </message>
    <message>
        <source>First OCR result (most probable). Click on the control or press &quot;0&quot; or SPACE key to insert the character in text view.</source>
        <translation>第 1 个识别结果（可能性最大）。单击此框或按“0”键或空格键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>2nd OCR result. Click on the control or press &quot;1&quot; key to insert the character in text view.</source>
        <translation>第 2 个识别结果。单击此框或按“1”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>3rd OCR result. Click on the control or press &quot;2&quot; key to insert the character in text view.</source>
        <translation>第 3 个识别结果。单击此框或按“2”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>4th OCR result. Click on the control or press &quot;3&quot; key to insert the character in text view.</source>
        <translation>第 4 个识别结果。单击此框或按“3”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>5th OCR result. Click on the control or press &quot;4&quot; key to insert the character in text view.</source>
        <translation>第 5 个识别结果。单击此框或按“4”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>6th OCR result. Click on the control or press &quot;5&quot; key to insert the character in text view.</source>
        <translation>第 6 个识别结果。单击此框或按“5”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>7th OCR result. Click on the control or press &quot;6&quot; key to insert the character in text view.</source>
        <translation>第 7 个识别结果。单击此框或按“6”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>8th OCR result. Click on the control or press &quot;7&quot; key to insert the character in text view.</source>
        <translation>第 8 个识别结果。单击此框或按“7”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>9th OCR result. Click on the control or press &quot;8&quot; key to insert the character in text view.</source>
        <translation>第 9 个识别结果。单击此框或按“8”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>10th OCR result (least probable). Click on the control or press &quot;9&quot; key to insert the character in text view.</source>
        <translation>第 10 个识别结果（可能性最小）。单击此框或按“9”键，将该字符插入文本窗格。</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
</context>
</TS>
