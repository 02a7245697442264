// SPDX-License-Identifier: GPL-3.0-or-later
// The window's language: the translation chosen from the locale, the menus, prompts and help
// titles it gives, and the translation files themselves (every message translated, with the
// placeholders, line breaks and mnemonics of its English).
#include "app/translations.h"
#include "document/glyradoc.h"
#include "document/glyraservices.h"
#include "frame/mainframe.h"
#include "framework/help.h"
#include "framework/winapp.h"
#include "resources/resource.h"
#include "resources/resourcefiles.h"
#include "resources/strings.h"
#include "tests/framework/testsupport.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TEST(Translations, TheLocaleChoosesSimplifiedTraditionalOrNone)
{
    // The script, where given, outweighs the territory: zh-Hant-CN is Traditional although CN
    // alone is Simplified, and zh-Hans-HK the reverse.
    const struct
    {
        const char* pszLocale;
        const char* pszTranslation;
    } cases[] = {
        {"zh_CN", "zh_CN"},      {"zh_SG", "zh_CN"},      {"zh_TW", "zh_TW"}, {"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"},
        {"zh-Hant-CN", "zh_TW"}, {"zh-Hans-HK", "zh_CN"}, {"en_US", ""},      {"fr_FR", ""},      {"C", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslationFor(QLocale(QString::fromLatin1(c.pszLocale))), QString::fromLatin1(c.pszTranslation))
            << c.pszLocale;
}

// One message of a translation file.
struct CTsMessage
{
    QString strContext;
    QString strSource;
    QString strTranslation;
    bool bUnfinished = false;
};

// Walks the file as one flat stream, relying on the order of a .ts file: a context's name comes
// before its messages, and each message before its source and translation. A file that cannot be
// opened gives an empty list, and broken XML gives what was read up to the error, so callers must
// check the size.
std::vector<CTsMessage> ReadTs(const QString& strPath)
{
    std::vector<CTsMessage> messages;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString strContext;
    // readNextStartElement also returns false at each closing tag, so the loop goes on until
    // atEnd, which is true after an error as well.
    while (xml.readNextStartElement() || !xml.atEnd())
    {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            strContext = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            messages.push_back({strContext, {}, {}, false});
        else if (xml.name() == QLatin1String("source") && !messages.empty())
            messages.back().strSource = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && !messages.empty())
        {
            // The attributes must be read first, as readElementText moves the reader on to the
            // closing tag.
            messages.back().bUnfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            messages.back().strTranslation = xml.readElementText();
        }
    }
    return messages;
}

// A set, so a translation may reorder or repeat placeholders: "%2 of %1" matches "%1 of %2". One
// digit is taken, so "%10" counts as "%1".
QSet<QString> Placeholders(const QString& strText)
{
    QSet<QString> set;
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("%\\d")).globalMatch(strText))
        set.insert(match.captured());
    return set;
}

// A doubled "&&" shows a plain ampersand and is removed first: "A && B" has no mnemonic, "&File"
// has one. The letters are not compared.
bool HasMnemonic(const QString& strText)
{
    return QRegularExpression(QStringLiteral("&[^&]")).match(QString(strText).remove(QStringLiteral("&&"))).hasMatch();
}

TEST(Translations, EveryMessageIsTranslatedWithItsPlaceholdersLinesAndMnemonic)
{
    for (const char* pszLanguage : {"zh_CN", "zh_TW"})
    {
        const std::vector<CTsMessage> messages =
            ReadTs(QStringLiteral(GLYRA_SOURCE_DIR "/resources/translations/glyra_%1.ts").arg(pszLanguage));
        // Without this a file that is missing or cut short would pass, since the loop would have
        // little or nothing to check.
        ASSERT_GT(messages.size(), 150u) << pszLanguage;
        for (const CTsMessage& m : messages)
        {
            const std::string strWhat =
                std::string(pszLanguage) + " " + m.strContext.toStdString() + ": " + m.strSource.toStdString();
            EXPECT_FALSE(m.bUnfinished) << strWhat;
            EXPECT_FALSE(m.strTranslation.isEmpty()) << strWhat;
            EXPECT_EQ(Placeholders(m.strTranslation), Placeholders(m.strSource)) << strWhat;
            // Prompts are "status text\ntooltip": the parts must stay apart.
            EXPECT_EQ(m.strTranslation.count(QLatin1Char('\n')), m.strSource.count(QLatin1Char('\n'))) << strWhat;
            EXPECT_EQ(HasMnemonic(m.strTranslation), HasMnemonic(m.strSource)) << strWhat;
        }
    }
}

// The main window as start-up builds it, for the menus and prompts in one language.
class CTranslationApp : public CWinApp, public IGlyraServices
{
public:
    CModelSet& GetModels() override { return m_models; }
    CRecentFileList* GetRecentImageList() override { return nullptr; }

private:
    CModelSet m_models{nullptr};
};

// Translators and the help window belong to the whole process, not to one test, so the destructor
// puts both back.
class TranslatedWindowTest : public testing::Test
{
protected:
    TranslatedWindowTest() { InitGlyraResources(); }
    ~TranslatedWindowTest() override
    {
        // Deleting null is harmless, so this also serves a test that opened no help window or has
        // already deleted it.
        delete GetHelpWindow();
        // A locale without a translation takes the installed one away, so later tests see the
        // English texts.
        InstallTranslators(QLocale(QStringLiteral("en_US")));
    }
    static QStringList MenuTitles(CMainFrame& frame)
    {
        QStringList titles;
        for (QAction* pMenu : frame.menuBar()->actions())
            titles << pMenu->text();
        return titles;
    }

    // Members are built in this order and destroyed in reverse, so the temporary profile is there
    // before the application and outlives it.
    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CGlyraDoc m_document;
    CTranslationApp m_app;
};

TEST_F(TranslatedWindowTest, TheWindowSpeaksTheLanguageOfTheLocale)
{
    const struct
    {
        const char* pszLocale;
        // False for en_GB, where the English texts of the source serve. That case comes last on
        // purpose of order: its English menus also show that zh_TW was removed.
        bool bInstalled;
        const char* pszMenus;
        const char* pszNewPrompt;
        const char* pszHelpTitle;
        const char* pszBoth;
    } cases[] = {
        {"zh_CN", true, "文件(&F)|编辑(&E)|格式(&O)|视图(&V)|字符集(&C)|识别(&R)|帮助(&H)", "创建新文档",
         "Glyra 帮助：图像窗格", "简繁"},
        {"zh_TW", true, "檔案(&F)|編輯(&E)|格式(&O)|檢視(&V)|字元集(&C)|辨識(&R)|說明(&H)", "建立新文件",
         "Glyra 說明：影像窗格", "簡繁"},
        {"en_GB", false, "&File|&Edit|F&ormat|&View|&Character Set|&Recognize|&Help", "Create a new document",
         "Glyra Help: The image pane", "简繁"},
    };
    for (const auto& c : cases)
    {
        // The language is set before the window is built, and each case builds a new window, so no
        // text of the language before can remain.
        EXPECT_EQ(InstallTranslators(QLocale(QString::fromLatin1(c.pszLocale))), c.bInstalled) << c.pszLocale;
        auto pFrame = std::make_unique<CMainFrame>();
        ASSERT_EQ(pFrame->OnCreate(m_document), 0);
        const QStringList titles = MenuTitles(*pFrame);
        // Compares the leading menus only; further ones may follow.
        EXPECT_TRUE(titles.join('|').startsWith(QString::fromUtf8(c.pszMenus))) << titles.join('|').toStdString();
        // The status tip is the part of the prompt before its line break.
        EXPECT_EQ(pFrame->GetAction(ID_FILE_NEW)->statusTip(), QString::fromUtf8(c.pszNewPrompt)) << c.pszLocale;
        // The character set's indicator in the characters of the window's Chinese.
        EXPECT_EQ(CharSetIndicatorText(3), QString::fromUtf8(c.pszBoth)) << c.pszLocale;
        ShowHelpContext(HID_IMAGE_PANE);
        ASSERT_NE(GetHelpWindow(), nullptr);
        EXPECT_EQ(GetHelpWindow()->windowTitle(), QString::fromUtf8(c.pszHelpTitle)) << c.pszLocale;
        // Ensures the next case reads the title of a new window. The destructor calls
        // GetHelpWindow() again, so it has to give null once the window is gone.
        delete GetHelpWindow();
    }
}

} // namespace
