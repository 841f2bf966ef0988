#pragma once

#include "util/HeadersText.h"

#include <QSqlDatabase>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One exchange as the history keeps it; byte text in the ANSI code page. Bodies are never kept, only their size.
struct HistoryEntry
{
    int64_t id = 0; // given by the store; a later entry has a larger id
    int64_t timeMs = 0; // milliseconds since 1970 (UTC)
    std::string url;
    std::string method; // "GET" or "POST"
    std::string postData;
    HeaderRows rows; // the whole header table
    std::string engine; // the engine list's caption
    bool useProxy = false;
    int status = 0; // 0 for an exchange that failed
    int64_t size = 0;
    int64_t durationMs = 0;
    std::string charset;
    std::string downloadFile; // empty for a display-mode send
};

// What the history window's filter box asks for: every part must match.
struct HistoryFilter
{
    std::vector<std::string> urlParts; // each a part of the URL, A-Z compared without regard to case
    int status = -1; // -1: any
    std::string method; // upper case; empty: any
};

// The filter box's text: blank-separated words; GET or POST (any case) is the method, a number of three digits the
// status, "失败" the failed exchanges, every other word a part of the URL.
HistoryFilter ParseHistoryFilter(const std::string& text);

inline constexpr int kDefaultHistoryLimit = 1000;
// [Advanced] HistoryLimit: a whole number of entries from 1 to 10,000,000; anything else is the default.
int ParseHistoryLimit(const std::string& value);
// [Advanced] HistoryEnabled: "false", "0", "no" or "off" (any case) switch the history off; anything else,
// an empty or missing value too, leaves it on.
bool ParseHistoryEnabled(const std::string& value);

// The request history: an SQLite database in the settings file's folder, shared by every running copy of the
// program (WAL journal, a busy timeout). It is an add-on: no failure of it leaves the store as an exception; a
// database that is missing, locked, damaged, read-only or no plain file makes the store report one message and
// go on without history.
class HistoryStore
{
public:
    static constexpr const char* kFileName = "History.db";

    explicit HistoryStore(const std::filesystem::path& folder, int busyTimeoutMs = 2000);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    bool available() const { return m_available; }
    // The message for the user (ANSI), empty when there is none; taking it empties it, so it is shown once.
    const std::string& problem() const { return m_problem; }
    std::string takeProblem();

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    // Entries beyond the newest `limit` are removed at the next record.
    void setLimit(int limit) { m_limit = limit; }

    // Keeps the entry (its id is ignored) unless the history is off or unavailable.
    void record(const HistoryEntry& entry);
    // Newest first, entries older than `beforeId` (0: from the newest), at most `count`; without post data and rows.
    std::vector<HistoryEntry> page(const HistoryFilter& filter, int64_t beforeId, int count);
    int64_t count(const HistoryFilter& filter);
    // The whole entry, for restoring it.
    std::optional<HistoryEntry> entry(int64_t id);
    void remove(int64_t id);
    void clear();

private:
    void open(int busyTimeoutMs);
    bool prepareFile();
    void createSchema();
    void giveUp(const std::string& reason);

    std::filesystem::path m_path;
    QString m_connection;
    QSqlDatabase m_db;
    bool m_available = false;
    bool m_enabled = true;
    int m_limit = kDefaultHistoryLimit;
    std::string m_problem;
};
