/*
 * Keeps the history of sent requests in an SQLite database through Qt's SQL classes. Construction
 * prepares the file, opens the connection and creates the schema, in that order. A step that
 * fails, then or in a later read or write, ends in giveUp(), which closes the database and keeps a
 * message for takeProblem(); from then on the calls do nothing or return empty results. Texts are
 * stored as BLOBs, so their bytes come back unchanged in whatever code page they are. The listing
 * and the count build their conditions from the same filter.
 */
#include "platform/HistoryStore.h"

#include "platform/FileDescriptor.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Has 8 digits, the longest number ParseHistoryLimit() converts, so std::stoi cannot overflow
// there.
constexpr int kMaxHistoryLimit = 10000000;

// Takes the size along, so zero bytes survive. An empty string becomes an empty array, not a null
// one, which the NOT NULL columns would refuse.
QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QVariant& value)
{
    const QByteArray data = value.toByteArray();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

// Lowest byte first: 300 is 0x12C and goes out as 2C 01 00 00.
void appendLength(QByteArray& out, size_t length)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((length >> shift) & 0xFF));
    }
}

// Each row as the length of its name, the name, the length of its value and the value; lengths 4 bytes, LSB first.
QByteArray encodeRows(const HeaderRows& rows)
{
    // Empty but not null: a null QByteArray binds as SQL NULL.
    QByteArray out("", 0);
    // The row "A", "bc" takes 4 + 1 + 4 + 2 = 11 bytes. With lengths in front no separator is
    // needed, so names and values may hold any byte.
    for (const auto& [name, value] : rows) {
        appendLength(out, name.size());
        out.append(bytes(name));
        appendLength(out, value.size());
        out.append(bytes(value));
    }
    return out;
}

// Needs pos <= data.size(), or the subtraction would wrap; it keeps that true. After a false
// result `pos` may stand behind the length already read, so the caller must stop.
bool readPiece(const std::string& data, size_t& pos, std::string& piece)
{
    if (data.size() - pos < 4) {
        return false;
    }
    size_t length = 0;
    for (int k = 0; k < 4; ++k) {
        length |= size_t(static_cast<unsigned char>(data[pos + k])) << (8 * k);
    }
    pos += 4;
    // Compared with what is left rather than by adding to `pos`, so a huge damaged length cannot
    // overflow.
    if (data.size() - pos < length) {
        return false;
    }
    piece = data.substr(pos, length);
    pos += length;
    return true;
}

// A damaged field gives the rows read up to the damage.
HeaderRows decodeRows(const std::string& data)
{
    HeaderRows rows;
    size_t pos = 0;
    std::string name;
    std::string value;
    // A row is added only when both its pieces were read; a name without its value is dropped.
    while (pos < data.size() && readPiece(data, pos, name) && readPiece(data, pos, value)) {
        rows.emplace_back(name, value);
    }
    return rows;
}

// Qt registers connections by name, and adding a name again replaces the earlier connection, so
// each store in the process needs its own.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("pollinator-history-%1").arg(++counter);
}

std::string pathText(const std::filesystem::path& path)
{
    return Utf8ToAnsi(path.string());
}

std::string sqlReason(const QSqlError& error)
{
    return Utf8ToAnsi(error.text().toStdString());
}

// The WHERE clause of a filter and its values, in order.
struct FilterSql
{
    // Always true, so that each condition can be appended with AND and an empty filter selects
    // every row.
    QString where = QStringLiteral("1");
    QVariantList values;
};

// The user's words are bound as values, never put into the SQL text. The values must stay in the
// order of the question marks; page() appends its own after them.
FilterSql filterSql(const HistoryFilter& filter)
{
    FilterSql sql;
    for (const std::string& part : filter.urlParts) {
        // Both sides are in lower case, so "API" finds "/Api/list". With instr, unlike LIKE, a %
        // or _ in the word stands for itself.
        sql.where += QStringLiteral(" AND instr(lower(CAST(url AS TEXT)), CAST(? AS TEXT)) > 0");
        sql.values.append(bytes(LowerAZ(part)));
    }
    // A negative status sets no condition; 0 is a status to look for.
    if (filter.status >= 0) {
        sql.where += QStringLiteral(" AND status = ?");
        sql.values.append(filter.status);
    }
    if (!filter.method.empty()) {
        sql.where += QStringLiteral(" AND method = ?");
        // Bound as a BLOB like the column: SQLite never treats a TEXT and a BLOB as equal. The
        // comparison is exact, which is why record() stores GET and POST in upper case.
        sql.values.append(bytes(filter.method));
    }
    return sql;
}

bool isDigits(const std::string& word)
{
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// "post 404 api img" gives method POST, status 404 and the URL parts "api" and "img", which must
// all occur. When a method or a status is given twice, the later one wins.
HistoryFilter ParseHistoryFilter(const std::string& text)
{
    HistoryFilter filter;
    size_t pos = 0;
    while ((pos = text.find_first_not_of(" \t", pos)) != std::string::npos) {
        // The last word has no blank after it; npos is then cut down to the end of the text.
        const size_t end = std::min(text.find_first_of(" \t", pos), text.size());
        const std::string word = text.substr(pos, end - pos);
        const std::string lowered = LowerAZ(word);
        if (lowered == "get" || lowered == "post") {
            filter.method = lowered == "get" ? "GET" : "POST";
        } else if (word.size() == 3 && isDigits(word)) {
            filter.status = std::stoi(word);
        } else if (word == Utf8ToAnsi(u8"失败")) {
            filter.status = 0;
        } else {
            filter.urlParts.push_back(word);
        }
        pos = end;
    }
    return filter;
}

// Text that is no plain number from 1 to kMaxHistoryLimit gives the default: "500" is taken, while
// "0", "-5" and "99999999" are not.
int ParseHistoryLimit(const std::string& value)
{
    const std::string trimmed = TrimControlChars(value);
    if (!isDigits(trimmed) || trimmed.size() > 8) {
        return kDefaultHistoryLimit;
    }
    const int limit = std::stoi(trimmed);
    return limit >= 1 && limit <= kMaxHistoryLimit ? limit : kDefaultHistoryLimit;
}

// History is on unless one of these four words turns it off, so an empty or unknown value leaves
// it on.
bool ParseHistoryEnabled(const std::string& value)
{
    const std::string lowered = LowerAZ(TrimControlChars(value));
    return !(lowered == "false" || lowered == "0" || lowered == "no" || lowered == "off");
}

// A database that cannot be opened does not make construction fail; the caller learns of it from
// takeProblem().
HistoryStore::HistoryStore(const std::filesystem::path& folder, int busyTimeoutMs)
    : m_path(folder / kFileName)
    , m_connection(nextConnectionName())
{
    open(busyTimeoutMs);
}

HistoryStore::~HistoryStore()
{
    m_db.close();
    // Qt wants no handle left on a connection when it is removed, so the member is cleared first.
    // The name is not registered if prepareFile() had refused the file.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// Hands the message over once; the next call gets an empty string until something new goes wrong.
std::string HistoryStore::takeProblem()
{
    return std::exchange(m_problem, std::string());
}

// The first reason stays until it is taken, as later ones may just follow from it. Nothing opens
// the database again during the life of this object.
void HistoryStore::giveUp(const std::string& reason)
{
    if (m_problem.empty()) {
        m_problem = Utf8ToAnsi(u8"历史记录不可用, 程序将不再记录历史: ") + reason;
    }
    m_available = false;
    m_db.close();
}

// The file is made here, 0600 whatever the umask, since its rows hold cookies; a symbolic link, a FIFO or any
// other thing that is no plain file at that path is refused rather than followed.
bool HistoryStore::prepareFile()
{
    std::error_code error;
    if (!std::filesystem::is_directory(m_path.parent_path(), error)) {
        giveUp(Utf8ToAnsi(u8"文件夹不存在: ") + pathText(m_path.parent_path()));
        return false;
    }
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool created = true;
    // An exclusive create tells a new file from one that was there, so that only a new file has
    // its permissions set below. A symbolic link gives EEXIST here and then ELOOP from the second
    // open.
    int fd = ::open(m_path.c_str(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(m_path.c_str(), flags);
    }
    if (fd < 0) {
        // Copied at once, since the calls that build the message may change errno.
        const int code = errno;
        if (code == ELOOP) {
            giveUp(Utf8ToAnsi(u8"数据库文件是符号链接, 为安全起见不使用它: ") + pathText(m_path));
        } else if (code == EACCES || code == EROFS || code == EPERM) {
            giveUp(Utf8ToAnsi(u8"数据库文件或其文件夹是只读的: ") + pathText(m_path));
        } else {
            giveUp(Utf8ToAnsi(u8"无法打开数据库文件 (") + std::strerror(code) + "): " + pathText(m_path));
        }
        return false;
    }
    FileDescriptor file(fd);
    struct stat info = {};
    // Asks the open descriptor, not the path, so the answer is about the very file that was
    // opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        giveUp(Utf8ToAnsi(u8"数据库路径不是普通文件: ") + pathText(m_path));
        return false;
    }
    // The umask can take bits away from the mode given to open: with 0200 the file would come out
    // as 0400.
    if (created && ::fchmod(fd, 0600) != 0) {
        giveUp(Utf8ToAnsi(u8"无法设置数据库文件的权限: ") + pathText(m_path));
        return false;
    }
    return true;
}

void HistoryStore::open(int busyTimeoutMs)
{
    if (!prepareFile()) {
        return;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!m_db.isValid()) {
        giveUp(Utf8ToAnsi(u8"缺少 SQLite 数据库驱动 (libqt6sql6-sqlite)"));
        return;
    }
    m_db.setDatabaseName(QString::fromStdString(m_path.string()));
    // Connect options take effect when the connection opens, so they must be set before open().
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open()) {
        giveUp(sqlReason(m_db.lastError()) + ": " + pathText(m_path));
        return;
    }
    // Must come before createSchema(): that clears the flag through giveUp() on failure, and
    // setting it afterwards would undo this.
    m_available = true;
    createSchema();
}

void HistoryStore::createSchema()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next()
        || query.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
        giveUp(Utf8ToAnsi(u8"数据库文件已损坏、不是数据库或不能写入 (") + sqlReason(query.lastError())
               + "): " + pathText(m_path));
        return;
    }
    // Existing tables are kept as they are. AUTOINCREMENT never hands out an id twice, so a higher
    // id is a later entry even after deletions. The indexes end in id, so a listing filtered by
    // status or method can be read in id order.
    const char* const statements[] = {
        "CREATE TABLE IF NOT EXISTS history(id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL,"
        " url BLOB NOT NULL, method BLOB NOT NULL, post_data BLOB NOT NULL, rows BLOB NOT NULL,"
        " engine BLOB NOT NULL, use_proxy INTEGER NOT NULL, status INTEGER NOT NULL, size INTEGER NOT NULL,"
        " duration INTEGER NOT NULL, charset BLOB NOT NULL, download_file BLOB NOT NULL)",
        "CREATE INDEX IF NOT EXISTS history_status ON history(status, id)",
        "CREATE INDEX IF NOT EXISTS history_method ON history(method, id)",
    };
    for (const char* statement : statements) {
        if (!query.exec(QString::fromLatin1(statement))) {
            giveUp(Utf8ToAnsi(u8"数据库文件已损坏、被锁定或不能写入 (") + sqlReason(query.lastError())
                   + "): " + pathText(m_path));
            return;
        }
    }
}

// Adds the entry and trims the oldest rows in one transaction, so a failure of either leaves the
// table as it was. That failure also ends recording for this store.
void HistoryStore::record(const HistoryEntry& entry)
{
    if (!m_enabled || !m_available) {
        return;
    }
    QSqlQuery query(m_db);
    // The reason is read before the rollback, and the rollback must come before giveUp(), which
    // closes the database. When BEGIN itself failed there is nothing to roll back, and the error
    // of that statement is ignored.
    const auto failed = [&] {
        const std::string reason = sqlReason(query.lastError());
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        giveUp(Utf8ToAnsi(u8"无法写入数据库, 它可能被另一个程序锁定、已损坏或是只读的 (") + reason
               + "): " + pathText(m_path));
    };
    // The write lock first, so that the busy timeout covers the wait for another program's write.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        failed();
        return;
    }
    query.prepare(QStringLiteral("INSERT INTO history(time, url, method, post_data, rows, engine, use_proxy, status,"
                                 " size, duration, charset, download_file) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"));
    query.addBindValue(qint64(entry.timeMs));
    query.addBindValue(bytes(entry.url));
    // Only these two are brought to upper case, to match the filter; other methods keep their
    // spelling.
    query.addBindValue(bytes(LowerAZ(entry.method) == "post"      ? "POST"
                                 : LowerAZ(entry.method) == "get" ? "GET"
                                                                  : entry.method));
    query.addBindValue(bytes(entry.postData));
    query.addBindValue(encodeRows(entry.rows));
    query.addBindValue(bytes(entry.engine));
    query.addBindValue(entry.useProxy ? 1 : 0);
    query.addBindValue(entry.status);
    query.addBindValue(qint64(entry.size));
    query.addBindValue(qint64(entry.durationMs));
    query.addBindValue(bytes(entry.charset));
    query.addBindValue(bytes(entry.downloadFile));
    if (!query.exec()) {
        failed();
        return;
    }
    // Skips the newest m_limit rows and deletes the next one and all older. With a limit of 3 and
    // the ids 1 to 4, the subquery gives 1, and 2 to 4 stay. With no row beyond the limit it gives
    // NULL, and nothing is deleted. Rows are counted, so gaps in the ids do no harm.
    query.prepare(
        QStringLiteral("DELETE FROM history WHERE id <= (SELECT id FROM history ORDER BY id DESC LIMIT 1 OFFSET ?)"));
    query.addBindValue(m_limit);
    if (!query.exec() || !query.exec(QStringLiteral("COMMIT"))) {
        failed();
    }
}

// Newest first, at most `count` entries with an id below `beforeId`, or from the newest when that
// is 0. Passing the id of the last entry received gives the next page, which rows added meanwhile
// cannot shift. Post data and header rows are left out; entry() reads them.
std::vector<HistoryEntry> HistoryStore::page(const HistoryFilter& filter, int64_t beforeId, int count)
{
    std::vector<HistoryEntry> entries;
    if (!m_available) {
        return entries;
    }
    const FilterSql sql = filterSql(filter);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, time, url, method, engine, use_proxy, status, size, duration, charset,"
                                 " download_file FROM history WHERE ")
                  + sql.where + QStringLiteral(" AND (? = 0 OR id < ?) ORDER BY id DESC LIMIT ?"));
    for (const QVariant& value : sql.values) {
        query.addBindValue(value);
    }
    // Bound twice, once for each of the two question marks that use it.
    query.addBindValue(qint64(beforeId));
    query.addBindValue(qint64(beforeId));
    query.addBindValue(count);
    if (!query.exec()) {
        giveUp(Utf8ToAnsi(u8"无法读取数据库 (") + sqlReason(query.lastError()) + "): " + pathText(m_path));
        return entries;
    }
    while (query.next()) {
        HistoryEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.timeMs = query.value(1).toLongLong();
        entry.url = text(query.value(2));
        entry.method = text(query.value(3));
        entry.engine = text(query.value(4));
        entry.useProxy = query.value(5).toInt() != 0;
        entry.status = query.value(6).toInt();
        entry.size = query.value(7).toLongLong();
        entry.durationMs = query.value(8).toLongLong();
        entry.charset = text(query.value(9));
        entry.downloadFile = text(query.value(10));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A failed query gives 0, the same as no rows; only the message kept by giveUp() tells them apart.
int64_t HistoryStore::count(const HistoryFilter& filter)
{
    if (!m_available) {
        return 0;
    }
    const FilterSql sql = filterSql(filter);
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT count(*) FROM history WHERE ") + sql.where);
    for (const QVariant& value : sql.values) {
        query.addBindValue(value);
    }
    if (!query.exec() || !query.next()) {
        giveUp(Utf8ToAnsi(u8"无法读取数据库 (") + sqlReason(query.lastError()) + "): " + pathText(m_path));
        return 0;
    }
    return query.value(0).toLongLong();
}

// An id that is not there, perhaps trimmed since it was listed, gives nothing and leaves the store
// usable; a failed query gives nothing too but closes it.
std::optional<HistoryEntry> HistoryStore::entry(int64_t id)
{
    if (!m_available) {
        return std::nullopt;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT time, url, method, post_data, rows, engine, use_proxy, status, size,"
                                 " duration, charset, download_file FROM history WHERE id = ?"));
    query.addBindValue(qint64(id));
    if (!query.exec()) {
        giveUp(Utf8ToAnsi(u8"无法读取数据库 (") + sqlReason(query.lastError()) + "): " + pathText(m_path));
        return std::nullopt;
    }
    if (!query.next()) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.id = id;
    entry.timeMs = query.value(0).toLongLong();
    entry.url = text(query.value(1));
    entry.method = text(query.value(2));
    entry.postData = text(query.value(3));
    entry.rows = decodeRows(text(query.value(4)));
    entry.engine = text(query.value(5));
    entry.useProxy = query.value(6).toInt() != 0;
    entry.status = query.value(7).toInt();
    entry.size = query.value(8).toLongLong();
    entry.durationMs = query.value(9).toLongLong();
    entry.charset = text(query.value(10));
    entry.downloadFile = text(query.value(11));
    return entry;
}

// An id that does not exist deletes no row and is no error.
void HistoryStore::remove(int64_t id)
{
    if (!m_available) {
        return;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM history WHERE id = ?"));
    query.addBindValue(qint64(id));
    if (!query.exec()) {
        giveUp(Utf8ToAnsi(u8"无法写入数据库 (") + sqlReason(query.lastError()) + "): " + pathText(m_path));
    }
}

// Works while recording is switched off too, as m_enabled is looked at in record() only. Ids go on
// from the highest one used.
void HistoryStore::clear()
{
    if (!m_available) {
        return;
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("DELETE FROM history"))) {
        giveUp(Utf8ToAnsi(u8"无法写入数据库 (") + sqlReason(query.lastError()) + "): " + pathText(m_path));
    }
}
