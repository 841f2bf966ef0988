/*
 * Times a history store and its window against an on-disk SQLite database filled with synthetic
 * entries. The first benchmark to need the data builds it in a temporary folder, and later callers
 * get the same path back. Each timed pass opens its own store on that folder, so opening is part
 * of the measured cost. The folder is removed only after the benchmarks have run.
 */
#include "forms/untFrmHistory.h"
#include "platform/HistoryStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The history on 100,000 entries: opening the store with its first page, opening the history window, and the
// window's filter as the user types it (URL part, status, method). The goal is under 0.2 s for open + filter.

namespace {

constexpr int kEntries = 100000;

// A history of kEntries entries, written in one transaction (the program writes one per exchange).
const std::filesystem::path& HistoryFolder()
{
    static const std::filesystem::path folder = [] {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "history-bench-XXXXXX").string();
        const std::filesystem::path made = ::mkdtemp(pattern.data());
        {
            // The INSERT below needs the history table, and no statement here creates it:
            // constructing the store does. The scope closes the store before the second connection
            // starts writing.
            HistoryStore schema(made);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(QString::fromStdString((made / HistoryStore::kFileName).string()));
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO history(time, url, method, post_data, rows, engine, use_proxy,"
                                      " status, size, duration, charset, download_file)"
                                      " VALUES(?, ?, ?, ?, ?, ?, 0, ?, ?, 12, 'UTF-8', '')"));
        for (int n = 1; n <= kEntries; ++n) {
            // Values bind by position, so these calls must keep the column order of the INSERT.
            insert.addBindValue(qint64(1700000000000) + n);
            insert.addBindValue(QStringLiteral("https://site%1.example.com/api/items/%2?page=%3")
                                    .arg(n % 50)
                                    .arg(n)
                                    .arg(n % 7)
                                    .toUtf8());
            insert.addBindValue(QByteArray(n % 3 ? "GET" : "POST"));
            insert.addBindValue(QByteArray("a=1&b=2"));
            insert.addBindValue(QByteArray(200, 'r'));
            insert.addBindValue(QByteArray("ServerXMLHTTP"));
            // Every 20th entry gets 404, which makes 5,000 of the 100,000.
            insert.addBindValue(n % 20 ? 200 : 404);
            insert.addBindValue(qint64(n));
            insert.exec();
        }
        db.commit();
        db.close();
        // Qt warns that a connection is still in use if a QSqlDatabase handle refers to it on
        // removal, so this one is reset first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
        return made;
    }();
    return folder;
}

void StoreOpenAndFirstPage(benchmark::State& state)
{
    // Fetched before the loop so that filling the database stays out of the timing.
    const std::filesystem::path& folder = HistoryFolder();
    for (auto _ : state) {
        HistoryStore store(folder);
        benchmark::DoNotOptimize(store.page(HistoryFilter(), 0, 200));
    }
}
BENCHMARK(StoreOpenAndFirstPage)->Unit(benchmark::kMillisecond);

void WindowOpenAndFilter(benchmark::State& state)
{
    const std::filesystem::path& folder = HistoryFolder();
    // Entries of site13 have n ending in 13 or 63, never a multiple of 20, so none has status 404.
    static const char* const filters[] = {"site7", "404", "post", "site13 404 get", "nothing-matches-this"};
    const QString filter = QString::fromLatin1(filters[state.range(0)]);
    for (auto _ : state) {
        HistoryStore store(folder);
        TFrmHistory window(store);
        window.show();
        window.edtFilter->setText(filter);
        benchmark::DoNotOptimize(window.tblHistory->model()->rowCount());
    }
    state.SetLabel(filter.toStdString());
}
// The range holds indexes into the filters array and must change with its length.
BENCHMARK(WindowOpenAndFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(HistoryFolder());
    return 0;
}
