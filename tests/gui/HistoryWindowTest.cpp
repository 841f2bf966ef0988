#include "FakeMessages.h"
#include "forms/untFrmHistory.h"
#include "support/TempDir.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

HistoryEntry entryFor(int n)
{
    HistoryEntry entry;
    entry.timeMs = 1700000000000 + n * 1000;
    entry.url = "http://site" + std::to_string(n % 10) + ".test/p" + std::to_string(n);
    entry.method = n % 2 ? "POST" : "GET";
    entry.engine = "ServerXMLHTTP";
    entry.status = n % 4 ? 200 : 500;
    entry.size = n;
    return entry;
}

class HistoryWindow : public testing::Test
{
protected:
    void fill(int count)
    {
        store.setLimit(count);
        for (int n = 1; n <= count; ++n) {
            store.record(entryFor(n));
        }
    }

    TempDir dir;
    HistoryStore store{dir.path()};
    FakeMessages messages;
};

TEST_F(HistoryWindow, ListsNewestFirstAndFiltersAsTyped)
{
    fill(500);
    TFrmHistory window(store);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("历史记录"));
    QAbstractItemModel* model = window.tblHistory->model();
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("http://site0.test/p500"));
    EXPECT_LT(model->rowCount(), 500); // read page by page
    while (model->canFetchMore(QModelIndex())) {
        model->fetchMore(QModelIndex());
    }
    EXPECT_EQ(model->rowCount(), 500);

    QTest::keyClicks(window.edtFilter, QStringLiteral("site3 500 get"));
    // site3: n % 10 == 3, so odd: POST only; none is GET.
    EXPECT_EQ(model->rowCount(), 0);
    window.edtFilter->clear();
    QTest::keyClicks(window.edtFilter, QStringLiteral("SITE4 500"));
    ASSERT_GT(model->rowCount(), 0);
    for (int row = 0; row < model->rowCount(); ++row) {
        EXPECT_TRUE(model->index(row, 2).data().toString().contains(QStringLiteral("site4")));
        EXPECT_EQ(model->index(row, 3).data().toString(), QStringLiteral("500"));
    }
}

TEST_F(HistoryWindow, EnterAndDoubleClickRestoreDeleteKeyRemovesOne)
{
    fill(3);
    TFrmHistory window(store);
    window.show();
    QSignalSpy restored(&window, &TFrmHistory::restoreRequested);
    const int64_t newest = store.page(HistoryFilter(), 0, 1).front().id;

    QTest::keyClick(window.tblHistory, Qt::Key_Return);
    ASSERT_EQ(restored.count(), 1);
    EXPECT_EQ(restored.at(0).at(0).toLongLong(), newest);

    const QRect second = window.tblHistory->visualRect(window.tblHistory->model()->index(1, 2));
    // A double click follows the press of its first click, which picks the row.
    QTest::mouseClick(window.tblHistory->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(window.tblHistory->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_EQ(restored.count(), 2);
    EXPECT_EQ(restored.at(1).at(0).toLongLong(), store.page(HistoryFilter(), newest, 1).front().id);

    window.tblHistory->selectRow(0);
    QTest::keyClick(window.tblHistory, Qt::Key_Delete);
    EXPECT_EQ(store.count(HistoryFilter()), 2);
    EXPECT_FALSE(store.entry(newest));
    EXPECT_EQ(window.tblHistory->model()->rowCount(), 2);
}

TEST_F(HistoryWindow, ClearAllAsksFirst)
{
    fill(4);
    TFrmHistory window(store);
    window.show();
    messages.answers = {false};
    QTest::mouseClick(window.btnClear, Qt::LeftButton);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(store.count(HistoryFilter()), 4);
    messages.answers = {true};
    QTest::mouseClick(window.btnClear, Qt::LeftButton);
    EXPECT_EQ(store.count(HistoryFilter()), 0);
    EXPECT_EQ(window.tblHistory->model()->rowCount(), 0);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST(HistoryWindowUnavailable, AnEmptyListAndNoCrash)
{
    TempDir dir;
    FakeMessages messages;
    HistoryStore store(dir.file("missing"));
    store.takeProblem(); // the main window shows it at start
    TFrmHistory window(store);
    window.show();
    QTest::keyClicks(window.edtFilter, QStringLiteral("x"));
    QTest::keyClick(window.tblHistory, Qt::Key_Return);
    QTest::keyClick(window.tblHistory, Qt::Key_Delete);
    EXPECT_EQ(window.tblHistory->model()->rowCount(), 0);
    EXPECT_TRUE(messages.errors.isEmpty());
}

} // namespace
