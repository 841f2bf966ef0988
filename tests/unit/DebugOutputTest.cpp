/*
 * Checks that OutputDebugStringA passes its bytes, decoded to a QString, to a Qt logging category
 * that is off by default. The fixture installs a message handler that collects this category's
 * debug messages in g_seen, and each test switches the category on when it needs to.
 */
#include "platform/DebugOutput.h"

#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Global because a Qt message handler is a plain function and cannot carry state.
QStringList g_seen;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("pollinator.debugoutput")) {
        g_seen << text;
    }
}

class DebugOutput : public testing::Test
{
protected:
    DebugOutput()
    {
        g_seen.clear();
        m_previous = qInstallMessageHandler(Record);
    }
    ~DebugOutput() override
    {
        qInstallMessageHandler(m_previous);
        // Filter rules are global to the process; an enabled category would otherwise break the
        // tests that expect silence.
        QLoggingCategory::setFilterRules(QString());
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(DebugOutput, SilentUnlessTheCategoryIsEnabled)
{
    OutputDebugStringA("quiet");
    EXPECT_TRUE(g_seen.isEmpty());
}

TEST_F(DebugOutput, EnabledCategoryCarriesTheTextAsItIs)
{
    QLoggingCategory::setFilterRules(QStringLiteral("pollinator.debugoutput.debug=true"));
    OutputDebugStringA("<p>\xD6\xD0\xCE\xC4 \"quoted\"</p>\r\n");
    EXPECT_EQ(g_seen, QStringList{QStringLiteral("<p>中文 \"quoted\"</p>\r\n")});
}

TEST_F(DebugOutput, BytesOfAnyCharsetAreDecodedOnlyWhenEnabled)
{
    OutputDebugStringA("\xE4\xB8\xAD", Charset::Utf8);
    EXPECT_TRUE(g_seen.isEmpty());
    QLoggingCategory::setFilterRules(QStringLiteral("pollinator.debugoutput.debug=true"));
    OutputDebugStringA("<p>\xE4\xB8\xAD</p>", Charset::Utf8);
    OutputDebugStringA("\xA4\xA4", Charset::Big5);
    EXPECT_EQ(g_seen, (QStringList{QStringLiteral("<p>中</p>"), QStringLiteral("中")}));
}

} // namespace
